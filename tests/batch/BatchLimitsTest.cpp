// quorvane-batch against the system's limits, as a child process: what a run holds in memory
// (a two-input classification set costs what the same set costs as an approximation set, plus
// the map's copy of the patterns; nothing grows with the patterns for pictures nobody asked
// for), and a process limit that refuses threads, which must not end the program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/MessageTexts.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"
#include "tests/batch/ChildProcess.h"

namespace quorvane {

namespace {

// Patterns spread over [-1, 1] x [-1, 1], of class 1 where both inputs have the same sign.
std::string SpreadPatterns(int count) {
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 24);
  char line[64];
  for (long p = 0; p < count; ++p) {
    const double x = (p * 7919 % 10007) / 5003.5 - 1.0, y = (p * 104729 % 10009) / 5004.5 - 1.0;
    std::snprintf(line, sizeof line, "%+.6f %+.6f %d\r\n", x, y, x * y > 0 ? 1 : 0);
    text += line;
  }
  return text;
}

TEST(BatchLimits, AClassificationSetCostsItsPatternsOnceMoreAndNoDrawing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow and quarantine are no measure of the program's memory";
#endif
  constexpr int kPatterns = 250000;
  CTempFolder folder;
  const std::string data = folder.Write("spread.txt", SpreadPatterns(kPatterns));
  CChildOutcome runs[2];
  const char* types[2] = {"approximation", "classification"};
  for (int i = 0; i < 2; ++i) {
    runs[i] =
        RunChild({QUORVANE_BATCH_PROGRAM, data, "--type", types[i], "--units", "2", "--iterations",
                  "2", "--trials", "1", "--seed", "1", "--quiet", "--output-folder", folder.Path()},
                 folder.Path());
    ASSERT_EQ(runs[i].exit, 0) << types[i] << ": " << runs[i].err;
  }
  EXPECT_EQ(runs[1].out, runs[0].out) << "the same training";
  // The map's three lists of a double a pattern, with room for their growth, and a margin.
  const long allowance = 2L * 3 * 8 * kPatterns / 1024 + 8 * 1024;
  EXPECT_LE(runs[1].peakKilobytes, runs[0].peakKilobytes + allowance)
      << "approximation " << runs[0].peakKilobytes << " kB, classification "
      << runs[1].peakKilobytes << " kB";
}

// The program's command line; under a limit of threads (the main thread included) it runs as
// a user of its own, a fresh uid, so that the limit counts this child's threads alone. That
// user runs the copy in programFolder, since the build tree may lie in a folder only its owner
// may enter.
std::vector<std::string> BatchCommand(int threadLimit, const std::string& programFolder,
                                      const std::vector<std::string>& args) {
  std::vector<std::string> command;
  if (threadLimit > 0) {
    const std::string uid = std::to_string(3000000 + ::getpid() % 1000000);
    command = {"setpriv",
               "--reuid=" + uid,
               "--regid=" + uid,
               "--clear-groups",
               "prlimit",
               "--nproc=" + std::to_string(threadLimit),
               "--"};
  }
  command.push_back(threadLimit > 0 ? programFolder + "/quorvane-batch" : QUORVANE_BATCH_PROGRAM);
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

TEST(BatchLimits, RefusedThreadsEndTheRunWithAMessageOrLeaveTheEngineOnTheWorker) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own threads (the leak checker's at exit) count in the limit";
#endif
  if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv"))
    GTEST_SKIP() << "a process limit binds only a user without the right to pass it: needs root "
                    "and setpriv to become one";
  CTempFolder logs;
  const std::string data = logs.Write("two-class.txt", TwoClassPatterns(6000));
  CTempFolder program;
  namespace fs = std::filesystem;
  fs::copy_file(QUORVANE_BATCH_PROGRAM, program.Path() + "/quorvane-batch");
  // The fresh user must reach the data and the copy whatever the umask.
  constexpr fs::perms kReadable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;
  fs::permissions(program.Path(), kReadable);
  fs::permissions(program.Path() + "/quorvane-batch", kReadable);
  fs::permissions(logs.Path(), kReadable);
  fs::permissions(data, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
  // The outcome of a run with the limit (0: none) and the output.txt it wrote.
  const auto run = [&](int threadLimit) {
    CTempFolder output;
    std::filesystem::permissions(output.Path(), std::filesystem::perms::all);
    const CChildOutcome outcome =
        RunChild(BatchCommand(threadLimit, program.Path(),
                              {data, "--units", "5", "--iterations", "4", "--trials", "2", "--seed",
                               "7", "--verify", "training", "--output-folder", output.Path()}),
                 logs.Path());
    return std::pair{outcome, ReadWhole(output.Path() + "/output.txt")};
  };

  const auto [unlimited, unlimitedOutput] = run(0);
  ASSERT_EQ(unlimited.exit, 0) << unlimited.err;
  ASSERT_FALSE(unlimitedOutput.empty());

  // The main thread alone: no worker, the window's message.
  const auto [none, noneOutput] = run(1);
  EXPECT_EQ(none.signal, 0) << none.err;
  EXPECT_EQ(none.exit, 1);
  EXPECT_EQ(none.err, "Error: The training thread could not be started.\n");
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(noneOutput, "");

  // The worker, and no thread for the engine: it trains on the worker, to the same bits.
  const auto [worker, workerOutput] = run(2);
  EXPECT_EQ(worker.signal, 0) << worker.err;
  ASSERT_EQ(worker.exit, 0) << worker.err;
  EXPECT_EQ(Lines(worker.out).at(0), Lines(unlimited.out).at(0)) << "the final error";
  EXPECT_EQ(workerOutput, unlimitedOutput) << "output.txt";
}

// An address-space limit below the matrices of a network that half the machine's memory would
// admit: the run ends with the memory message naming the matrices, exit 1, not by a failed
// allocation midway or a signal; a network that fits under the same limit trains.
TEST(BatchLimits, AnAddressSpaceLimitRefusesTheMatricesItCannotHold) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory takes more address space than any limit allows";
#endif
  if (!std::filesystem::exists("/usr/bin/prlimit")) GTEST_SKIP() << "needs prlimit";
  const double physical = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
  // Three M x M matrices of 0.4 of the machine's memory, under a limit of half of that.
  const std::uint64_t h = std::uint64_t(std::sqrt(0.4 * physical / 24) / 4);
  const std::uint64_t m = 4 * h + 1;
  const std::string limit = std::to_string(std::uint64_t(0.2 * physical));
  CTempFolder folder;
  const std::string data = folder.Write("two-class.txt", TwoClassPatterns(12));
  const auto run = [&](std::uint64_t units) {
    return RunChild({"prlimit", "--as=" + limit, "--", QUORVANE_BATCH_PROGRAM, data, "--units",
                     std::to_string(units), "--centers", "range", "--iterations", "1", "--trials",
                     "1", "--output-folder", folder.Path()},
                    folder.Path());
  };
  const CChildOutcome refused = run(h);
  EXPECT_EQ(refused.signal, 0) << refused.err;
  EXPECT_EQ(refused.exit, 1) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "Error: " + TrainingMemoryText(m) + "\n");

  const CChildOutcome fits = run(4);
  EXPECT_EQ(fits.exit, 0) << fits.err;
}

}  // namespace

}  // namespace quorvane
