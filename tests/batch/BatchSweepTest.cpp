// A sweep as a job array runs it: fifty quorvane-batch processes started at once, each a task
// of one settings table, all adding to one summary in one folder. The summary ends with one
// header and fifty whole lines, one a task, each naming its row and what its process printed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "batch/CsvTable.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchProcess.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

constexpr int kTasks = 50;

TEST(BatchSweep, FiftyTasksAtOnceAddFiftyWholeLinesUnderOneHeader) {
  CTempFolder logs;
  CTempFolder output;
  const std::string data = logs.Write("two-class.txt", TwoClassPatterns(8));
  // The last row's units are refused: a refused task adds its line as well.
  std::string table = "seed,units\r\n";
  for (int task = 1; task <= kTasks; ++task)
    table += std::to_string(100 + task) + "," +
             (task == kTasks ? std::string("many") : std::to_string(1 + task % 2)) + "\r\n";
  const std::string grid = logs.Write("grid.csv", table);
  const std::string summary = output.Path() + "/summary.csv";

  std::vector<std::unique_ptr<CBatchProcess>> tasks;
  for (int task = 1; task <= kTasks; ++task) {
    tasks.push_back(std::make_unique<CBatchProcess>(
        std::vector<std::string>{data, "--grid", grid, "--task", std::to_string(task), "--summary",
                                 summary, "--iterations", "1", "--trials", "1", "--save-results",
                                 "--output-folder", output.Path()},
        logs.Path() + "/task" + std::to_string(task)));
    ASSERT_TRUE(tasks.back()->Started());
  }
  std::map<std::string, CProcessOutcome> outcomes;
  for (int task = 1; task <= kTasks; ++task) {
    const CProcessOutcome outcome = tasks[task - 1]->Wait();
    EXPECT_EQ(outcome.exit, task == kTasks ? 2 : 0) << outcome.err;
    outcomes[std::to_string(task)] = outcome;
  }

  std::vector<CCsvRecord> records;
  ASSERT_EQ(ParseCsv(ReadWhole(summary), records), std::nullopt);
  ASSERT_EQ(records.size(), kTasks + 1u) << ReadWhole(summary);
  EXPECT_EQ(records[0].cells, (std::vector<std::string>{
                                  "task", "seed", "units", "status", "final_error",
                                  "validation_error", "final_units", "total_iterations", "files"}));
  std::set<std::string> seen;
  std::set<std::string> files;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::vector<std::string>& cells = records[r].cells;
    ASSERT_EQ(cells.size(), 9u) << "line " << records[r].line;
    const std::string& task = cells[0];
    SCOPED_TRACE("task " + task);
    ASSERT_TRUE(outcomes.count(task) && seen.insert(task).second) << "one line a task";
    const int number = std::stoi(task);
    EXPECT_EQ(cells[1], std::to_string(100 + number));
    if (number == kTasks) {
      EXPECT_EQ(cells[2], "many");
      EXPECT_EQ(cells[3], "2");
      continue;
    }
    const std::vector<std::string> out = Lines(outcomes[task].out);
    ASSERT_EQ(out.size(), 2u) << outcomes[task].out;
    EXPECT_EQ(cells, (std::vector<std::string>{task, std::to_string(100 + number),
                                               std::to_string(1 + number % 2), "0", out[0], "",
                                               std::to_string(1 + number % 2), "1", out[1]}));
    EXPECT_TRUE(files.insert(out[1]).second) << out[1] << " is named by two tasks";
  }
}

// Where appends from several machines may interleave (NFS), the lock keeps lines whole: a task
// waits for the summary while another holds it, as /proc/locks shows, and writes nothing.
TEST(BatchSweep, ATaskWaitsWhileAnotherHoldsTheSummarysLock) {
  CTempFolder logs;
  CTempFolder output;
  const std::string data = logs.Write("two-class.txt", TwoClassPatterns(8));
  const std::string grid = logs.Write("grid.csv", "seed\r\n7\r\n");
  const std::string summary = output.Path() + "/summary.csv";
  const int held = ::open(summary.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  CBatchProcess task({data, "--grid", grid, "--task", "1", "--summary", summary, "--iterations",
                      "1", "--output-folder", output.Path()},
                     logs.Path() + "/task");
  ASSERT_TRUE(task.Started());
  const std::string waiter = " " + std::to_string(task.Pid()) + " ";
  const bool waits = task.WaitFor([&] {
    for (const std::string& line : Lines(ReadWhole("/proc/locks")))
      if (line.find("-> FLOCK") != std::string::npos && line.find(waiter) != std::string::npos)
        return true;
    return false;
  });
  EXPECT_TRUE(waits) << "the task did not wait for the lock";
  EXPECT_EQ(ReadWhole(summary), "");
  ::close(held);
  const CProcessOutcome outcome = task.Wait();
  ASSERT_EQ(outcome.exit, 0) << outcome.err;
  EXPECT_EQ(Lines(ReadWhole(summary)).size(), 2u);
}

// The batch system's walltime sends SIGTERM: the stopped task still adds its line, with the
// status it exits with and the error of its last finished trial.
TEST(BatchSweep, ATaskStoppedBySignalAddsItsLineWithItsStatus) {
  CTempFolder logs;
  CTempFolder output;
  const std::string data = logs.Write("two-class.txt", TwoClassPatterns(40));
  const std::string grid = logs.Write("grid.csv", "units,trials\r\n3,100000\r\n");
  const std::string summary = output.Path() + "/summary.csv";
  CBatchProcess task(
      {data, "--grid", grid, "--task", "1", "--summary", summary, "--algorithm", "fogm",
       "--iterations", "3000", "--desired-error", "0", "--output-folder", output.Path()},
      logs.Path() + "/task");
  ASSERT_TRUE(task.Started());
  ASSERT_TRUE(task.WaitFor([&] { return task.Err().find("trial 1: ") != std::string::npos; }));
  task.Signal(SIGTERM);
  const CProcessOutcome outcome = task.Wait();
  ASSERT_EQ(outcome.exit, 143) << outcome.err;
  std::vector<CCsvRecord> records;
  ASSERT_EQ(ParseCsv(ReadWhole(summary), records), std::nullopt);
  ASSERT_EQ(records.size(), 2u);
  const std::vector<std::string>& cells = records[1].cells;
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 6),
            (std::vector<std::string>{"1", "3", "100000", "143", Lines(outcome.out).at(0), ""}));
}

}  // namespace

}  // namespace quorvane
