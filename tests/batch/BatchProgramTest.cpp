// The built quorvane-batch as a script runs it: exit status, standard output and standard
// error of a real process.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

struct CProcessOutcome {
  int exit = -1;
  std::string out;
  std::string err;
};

// The temporary folders hold no blanks or quotes, so the arguments need no quoting.
CProcessOutcome RunProgram(const CTempFolder& folder, const std::string& arguments) {
  const std::string out = folder.Path() + "/stdout.log";
  const std::string err = folder.Path() + "/stderr.log";
  const std::string command =
      std::string(QUORVANE_BATCH_PROGRAM) + " " + arguments + " >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  CProcessOutcome outcome;
  outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = ReadWhole(out);
  outcome.err = ReadWhole(err);
  return outcome;
}

TEST(BatchProgram, ExitStatusAndStreamsAreWhatScriptsRead) {
  CTempFolder logs;
  CTempFolder output;
  const std::string data = logs.Write("two-class.txt", TwoClassPatterns(16));

  const CProcessOutcome help = RunProgram(logs, "--help");
  EXPECT_EQ(help.exit, 0);
  EXPECT_EQ(help.out.rfind("quorvane-batch DATA [options]\n", 0), 0u);

  const CProcessOutcome unusable = RunProgram(logs, data + " --centers middle");
  EXPECT_EQ(unusable.exit, 2);
  EXPECT_EQ(unusable.out, "");
  EXPECT_EQ(Lines(unusable.err).at(0),
            "quorvane-batch: --centers: \"middle\" is not one of range|inputs|unique");

  const CProcessOutcome missing = RunProgram(logs, logs.Path() + "/missing.txt");
  EXPECT_EQ(missing.exit, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "Error: Sorry, Cannot Open File!\n");

  const CProcessOutcome run = RunProgram(
      logs,
      data +
          " --units 2 --iterations 5 --desired-error 0 --trials 2 --save-results --verify training "
          "--output-folder " +
          output.Path());
  ASSERT_EQ(run.exit, 0) << run.err;
  const std::vector<std::string> out = Lines(run.out);
  ASSERT_EQ(out.size(), 4u) << run.out;
  double error = -1.0;
  EXPECT_EQ(std::sscanf(out[0].c_str(), "%lf", &error), 1);
  EXPECT_EQ(out[0].size(), out[0].find('.') + 13) << "twelve decimals";
  EXPECT_TRUE(out[1].ends_with("_result.txt"));
  EXPECT_TRUE(out[2].ends_with("_output.txt"));
  EXPECT_EQ(out[3], output.Path() + "/output.txt");
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_FALSE(ReadWhole(out[i]).empty()) << out[i];
  const std::vector<std::string> progress = Lines(run.err);
  ASSERT_EQ(progress.size(), 2u) << "one line a trial, no live line off a terminal";
  EXPECT_EQ(progress[1].rfind("trial 2: iterations 5, error " + out[0] + ", time ", 0), 0u)
      << progress[1];
}

}  // namespace

}  // namespace quorvane
