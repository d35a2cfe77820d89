// quorvane-batch on a disk that fills up, as a script meets it: a file size limit stands for a
// disk that fills midway through a write. The run stops at the first failed write with one
// message naming the file and the system's reason; the results file keeps whole blocks, the
// stamped output whole lines, and "output.txt" the verification before. Grids whose range or
// output cannot be written are refused before anything is written, and a verification killed
// midway leaves the earlier "output.txt" whole. SIGXFSZ stays at its default action throughout.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/OutputLines.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchProcess.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

const std::string kEarlier = "an earlier verification\r\n";

// The files in the folder whose names end with the suffix.
std::vector<std::string> FilesEndingWith(const CTempFolder& folder, const std::string& suffix) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    if (entry.path().string().ends_with(suffix)) paths.push_back(entry.path().string());
  return paths;
}

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// Standard error's lines that report errors, and the others (one per trial).
void SplitErrors(const std::string& err, std::vector<std::string>& errors,
                 std::vector<std::string>& progress) {
  for (const std::string& line : Lines(err))
    (line.rfind("Error: ", 0) == 0 ? errors : progress).push_back(line);
}

TEST(BatchFullDisk, TheFirstFailedWriteEndsTheRunWithOneMessageAndWholeFiles) {
  CTempFolder logs;
  const std::string twoClass = logs.Write("two-class.txt", TwoClassPatterns(16));
  const std::string curve = logs.Write("curve.txt", CurvePatterns(8, -1.0));
  const struct {
    const char* name;
    std::vector<std::string> args;
    rlim_t limit;
    bool results;  // the results file fails, else the verification output
  } cases[] = {
      // Blocks of about 500 bytes: the seventh trial's block crosses the limit.
      {"results",
       {twoClass, "--units", "2", "--iterations", "2", "--trials", "200", "--save-results"},
       3000,
       true},
      // Lines of about 40 bytes written in 64 kB blocks: the second block crosses the limit.
      {"verification output",
       {curve, "--type", "approximation", "--units", "2", "--iterations", "2", "--verify",
        "1d=0:1:5000"},
       100000,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFolder output;
    output.Write("output.txt", kEarlier);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--output-folder", output.Path()});
    CBatchProcess process(args, logs.Path() + "/" + c.name, c.limit);
    const CProcessOutcome run = process.Wait();
    EXPECT_EQ(run.exit, 1) << run.err;
    EXPECT_EQ(run.out, "");
    std::vector<std::string> errors, progress;
    SplitErrors(run.err, errors, progress);
    const std::vector<std::string> failed =
        FilesEndingWith(output, c.results ? "_result.txt" : "_output.txt");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(errors, std::vector<std::string>{
                          "Error: Writing " +
                          std::string(c.results ? "the results file" : "the verification output") +
                          " failed: " + failed[0] + ": File too large"});
    const std::string text = ReadWhole(failed[0]);
    EXPECT_FALSE(text.empty()) << "what fitted before the failed write stays";
    EXPECT_LE(text.size(), c.limit);
    if (c.results) {
      const std::string rule = std::string(49, '/') + "\r\n";
      const std::size_t blocks = Count(text, "Training Results");
      EXPECT_EQ(Count(text, rule), 2 * blocks) << "every block has its closing rule";
      EXPECT_TRUE(text.ends_with(rule + "\r\n\r\n"));
      EXPECT_EQ(progress.size(), blocks + 1) << "the trial of the failed block was the last";
    } else {
      EXPECT_TRUE(ParseOutputLines(text, 1)) << "whole lines of the one-input grid";
    }
    EXPECT_EQ(ReadWhole(output.Path() + "/output.txt"), kEarlier)
        << "output.txt keeps the verification before";
    EXPECT_TRUE(FilesEndingWith(output, std::string(".output.txt.")).empty());
  }
}

// A run that fails after writing some files lists on standard output those it wrote whole,
// and no file whose write failed; a parameter file that cannot be written whole leaves the
// one before it in place.
TEST(BatchFullDisk, AFailedRunListsTheFilesItWroteWholeAndKeepsTheNetworkBefore) {
  CTempFolder logs;
  const std::string twoClass = logs.Write("two-class.txt", TwoClassPatterns(40));
  const std::string curve = logs.Write("curve.txt", CurvePatterns(8, -1.0));
  const std::string narrow = logs.Write("narrow.txt", "1 2\r\n3 4\r\n");
  const std::string kEarlierNetwork = "an earlier network\r\n";
  const struct {
    const char* name;
    std::vector<std::string> args;  // "NET" stands for the parameter file in the output folder
    rlim_t limit;
    std::vector<std::string> listed;  // the suffixes of the files listed, in order
    const char* error;                // the start of the one error line
  } cases[] = {
      {"the verification output fails",
       {curve, "--type", "approximation", "--units", "2", "--iterations", "2", "--save-results",
        "--verify", "1d=0:1:5000"},
       100000,
       {"_result.txt"},
       "Error: Writing the verification output failed: "},
      {"a testing file of another width",
       {twoClass, "--units", "2", "--iterations", "2", "--save-results", "--verify",
        "testing=" + narrow},
       RLIM_INFINITY,
       {"_result.txt"},
       "Error: Training Data does not match the testing data!"},
      {"the parameter file's folder is missing",
       {twoClass, "--units", "2", "--iterations", "2", "--save-results", "--save-network",
        logs.Path() + "/none/net.txt"},
       RLIM_INFINITY,
       {"_result.txt"},
       "Error: Writing the parameter file failed: "},
      // Thirty units take about 1.7 kB, more than the limit; the earlier file is smaller.
      {"the parameter file does not fit",
       {twoClass, "--units", "30", "--iterations", "1", "--save-network", "NET"},
       500,
       {},
       "Error: Writing the parameter file failed: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFolder output;
    const std::string network = output.Write("net.txt", kEarlierNetwork);
    std::vector<std::string> args = c.args;
    std::replace(args.begin(), args.end(), std::string("NET"), network);
    args.insert(args.end(), {"--output-folder", output.Path()});
    CBatchProcess process(args, logs.Path() + "/listed", c.limit);
    const CProcessOutcome run = process.Wait();
    EXPECT_EQ(run.exit, 1) << run.err;
    std::vector<std::string> errors, progress;
    SplitErrors(run.err, errors, progress);
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), c.listed.size()) << run.out;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_TRUE(out[i].ends_with(c.listed[i])) << out[i];
      EXPECT_NE(ReadWhole(out[i]), "") << out[i];
    }
    EXPECT_EQ(ReadWhole(network), kEarlierNetwork);
    std::vector<std::string> hidden;
    for (const auto& entry : std::filesystem::directory_iterator(output.Path()))
      if (entry.path().filename().string().front() == '.') hidden.push_back(entry.path());
    EXPECT_EQ(hidden, std::vector<std::string>{}) << "no draft left";
  }
}

// A range whose step overflows would write "inf" and "-nan" inputs; a grid whose output is far
// beyond the free space would fill the disk. Both are refused before any line is written.
TEST(BatchFullDisk, GridsThatCannotBeWrittenAreRefusedBeforeAnyLine) {
  CTempFolder logs;
  const std::string twoClass = logs.Write("two-class.txt", TwoClassPatterns(16));
  const std::string curve = logs.Write("curve.txt", CurvePatterns(8, -1.0));
  const struct {
    const char* name;
    std::string data;
    std::string grid;
    std::string message;  // the start of the error line
  } cases[] = {
      {"an overflowing range", curve, "1d=-1e308:1e308:5",
       "Error: The range from minimum to maximum value is too large!"},
      {"an overflowing y range", twoClass, "2d=0:1:3:-1e308:1e308:3",
       "Error: Y: the range from minimum to maximum value is too large!"},
      {"more than any disk", twoClass, "2d=0:1:4294967295:0:1:4294967295",
       "Error: The output files of this grid take at least 1.7 ZB, more than the "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFolder output;
    output.Write("output.txt", kEarlier);
    CBatchProcess process({c.data, "--type", "approximation", "--units", "2", "--iterations", "2",
                           "--verify", c.grid, "--output-folder", output.Path()},
                          logs.Path() + "/grid");
    const CProcessOutcome run = process.Wait();
    EXPECT_EQ(run.exit, 1) << run.err;
    EXPECT_EQ(run.out, "");
    std::vector<std::string> errors, progress;
    SplitErrors(run.err, errors, progress);
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << errors[0];
    for (const std::string& file : FilesEndingWith(output, ".txt"))
      EXPECT_EQ(ReadWhole(file), "") << file << ": nothing written, output.txt emptied";
  }
}

// Killed while it writes a large grid, a verification leaves "output.txt" as the one before;
// the draft it leaves is removed by the next run into the folder.
TEST(BatchFullDisk, AVerificationKilledMidwayLeavesTheEarlierOutputTxtWhole) {
  CTempFolder logs;
  CTempFolder output;
  const std::string curve = logs.Write("curve.txt", CurvePatterns(8, -1.0));
  output.Write("output.txt", kEarlier);
  CBatchProcess process({curve, "--type", "approximation", "--units", "2", "--iterations", "2",
                         "--verify", "1d=0:1:2000000", "--output-folder", output.Path()},
                        logs.Path() + "/killed");
  // Until the first lines are in the stamped file; the whole grid takes seconds to write.
  bool writing = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!writing && std::chrono::steady_clock::now() < giveUp) {
    for (const std::string& path : FilesEndingWith(output, "_output.txt"))
      writing = writing || std::filesystem::file_size(path) > 0;
    if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  process.Signal(SIGKILL);
  const CProcessOutcome run = process.Wait();
  ASSERT_TRUE(writing) << run.err;
  EXPECT_EQ(run.exit, -1) << "killed before its end";
  EXPECT_EQ(ReadWhole(output.Path() + "/output.txt"), kEarlier);
  EXPECT_EQ(FilesEndingWith(output, "").size(), 3u) << "the stamped file, output.txt, the draft";

  CBatchProcess next({curve, "--type", "approximation", "--units", "2", "--iterations", "2",
                      "--verify", "1d=0:1:3", "--output-folder", output.Path()},
                     logs.Path() + "/next");
  const CProcessOutcome after = next.Wait();
  ASSERT_EQ(after.exit, 0) << after.err;
  EXPECT_TRUE(ParseOutputLines(ReadWhole(output.Path() + "/output.txt"), 1));
  for (const std::string& path : FilesEndingWith(output, ""))
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind(".output.txt.", 0),
              std::string::npos)
        << path << ": no draft left";
}

}  // namespace

}  // namespace quorvane
