// --recover-singular: a flag without a value, listed by --help; with it a trial whose damped
// matrix stays singular, or whose steps leave no finite error, ends after its last whole
// iteration, a trial without one is dropped, both are reported, and only a run that dropped
// every trial fails with the window's message.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

TEST(BatchRecovery, TheFlagTakesNoValueIsOffByDefaultAndIsListedByHelp) {
  const struct {
    std::vector<std::string> args;
    bool recover;
  } cases[] = {
      {{"data.txt"}, false},
      {{"data.txt", "--recover-singular"}, true},
      {{"--recover-singular", "data.txt", "--trials", "2"}, true},  // DATA is no value of it
  };
  for (const auto& c : cases) {
    const CParsedCommandLine parsed = ParseBatchArguments(c.args);
    ASSERT_EQ(parsed.kind, CParsedCommandLine::Kind::Run) << parsed.problem;
    EXPECT_EQ(parsed.options.dataFile, "data.txt");
    EXPECT_EQ(parsed.options.setup.recoverSingular, c.recover);
  }
  EXPECT_NE(BatchHelp().find("\n  --recover-singular "), std::string::npos) << BatchHelp();
}

// sin(x) over 200 points of [-5, 5]: with seed 44 the damped matrix of the fourth of four
// drawn trials finds no finite error in its third iteration, however damped (without recovery
// its fifth meets a singular matrix).
std::string SinePatterns() {
  std::string text;
  for (int p = 0; p < 200; ++p) {
    const double x = p == 199 ? 5.0 : p * (10.0 / 199) - 5.0;
    char line[64];
    std::snprintf(line, sizeof line, "%.17g %.17g\r\n", x, std::sin(x));
    text += line;
  }
  return text;
}

TEST(BatchRecovery, ATrialThatCannotGoOnEndsWithItsLastWholeIteration) {
  CTempFolder folder;
  const std::string data = folder.Write("sine.txt", SinePatterns());
  const std::vector<std::string> args = {data,
                                         "--type",
                                         "approximation",
                                         "--iterations",
                                         "5",
                                         "--trials",
                                         "4",
                                         "--seed",
                                         "44",
                                         "--desired-error",
                                         "0",
                                         "--output-folder",
                                         folder.Path()};

  const CBatchOutcome off = RunBatchInProcess(args);
  EXPECT_EQ(off.exit, kBatchFailed);
  ASSERT_FALSE(Lines(off.err).empty());
  EXPECT_EQ(Lines(off.err).back(), "Error: Singular matrix in LUdcmp");

  std::vector<std::string> recovering = args;
  recovering.push_back("--recover-singular");
  const CBatchOutcome on = RunBatchInProcess(recovering);
  ASSERT_EQ(on.exit, kBatchSucceeded) << on.err;
  const std::vector<std::string> err = Lines(on.err);
  ASSERT_EQ(err.size(), 4u) << on.err;
  for (std::size_t t = 0; t < 3; ++t)
    EXPECT_EQ(err[t].rfind("trial " + std::to_string(t + 1) + ": iterations 5, error ", 0), 0u)
        << err[t];
  EXPECT_EQ(err[3].rfind("trial 4: iterations 2, error ", 0), 0u) << err[3];
  EXPECT_NE(err[3].find(", ended: singular matrix or no finite error also with more damping, "),
            std::string::npos)
      << err[3];
  // The last trial's network is the run's, with the finite error of its second iteration.
  const std::size_t at = err[3].find("error ") + 6;
  const std::string lastError = err[3].substr(at, err[3].find(',', at) - at);
  EXPECT_TRUE(std::isfinite(std::stod(lastError))) << lastError;
  EXPECT_EQ(Lines(on.out), std::vector<std::string>{lastError});

  // Kept by error, the best of the four.
  recovering.insert(recovering.end(), {"--keep", "best"});
  const CBatchOutcome best = RunBatchInProcess(recovering);
  ASSERT_EQ(best.exit, kBatchSucceeded) << best.err;
  const std::vector<std::string> bestErr = Lines(best.err);
  ASSERT_EQ(bestErr.size(), 5u) << best.err;
  EXPECT_EQ(bestErr[4].rfind("kept trial 1, iteration 5: error ", 0), 0u) << bestErr[4];
}

TEST(BatchRecovery, ARunThatDroppedEveryTrialFailsWithTheWindowsMessage) {
  CTempFolder folder;
  // A zero width on the pattern at its center: 0 / 0 in the very first iteration.
  const std::string data = folder.Write("two.txt", "1 0\r\n2 1\r\n");
  const std::string params = folder.Write("zero.ini", "1\r\n0 1\r\n1\r\n0\r\n");
  const CBatchOutcome run = RunBatchInProcess(
      {data, "--type", "approximation", "--params", params, "--trials", "2", "--iterations", "3",
       "--recover-singular", "--output-folder", folder.Path()});
  EXPECT_EQ(run.exit, kBatchFailed);
  EXPECT_EQ(run.out, "");
  const std::vector<std::string> err = Lines(run.err);
  ASSERT_EQ(err.size(), 3u) << run.err;
  for (int t = 0; t < 2; ++t)
    EXPECT_EQ(err[t].rfind("trial " + std::to_string(t + 1) + ": dropped, iterations 0", 0), 0u)
        << err[t];
  EXPECT_EQ(err[2], "Error: Singular matrix in LUdcmp");
}

}  // namespace

}  // namespace quorvane
