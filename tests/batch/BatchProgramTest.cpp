// The built quorvane-batch as a script runs it: exit status, standard output and standard
// error of a real process.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tests/batch/BatchProcess.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

// The temporary folders hold no blanks, so the arguments are the words of the text.
CProcessOutcome RunProgram(const CTempFolder& folder, const std::string& arguments) {
  // Splitting at white space means an argument can be neither empty nor quoted; quotation marks
  // would reach the program as ordinary characters.
  std::vector<std::string> words;
  std::istringstream in(arguments);
  for (std::string word; in >> word;) words.push_back(word);
  // Each call writes to the same batch.out and batch.err, which are truncated at the start. Runs
  // in one folder must therefore follow one another, as they do here, since the call returns only
  // after the program has ended.
  CBatchProcess batch(words, folder.Path() + "/batch");
  return batch.Wait();
}

TEST(BatchProgram, ExitStatusAndStreamsAreWhatScriptsRead) {
  CTempFolder logs;
  CTempFolder output;
  const std::string data = logs.Write("two-class.txt", TwoClassPatterns(16));

  const CProcessOutcome help = RunProgram(logs, "--help");
  EXPECT_EQ(help.exit, 0);
  // rfind from position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of the help text free.
  EXPECT_EQ(help.out.rfind("quorvane-batch DATA [options]\n", 0), 0u);

  // An unusable option value gives status 2, while the missing data file below gives 1: a script
  // can tell a wrong command from a run that failed.
  const CProcessOutcome unusable = RunProgram(logs, data + " --centers middle");
  EXPECT_EQ(unusable.exit, 2);
  EXPECT_EQ(unusable.out, "");
  EXPECT_EQ(Lines(unusable.err).at(0),
            "quorvane-batch: --centers: \"middle\" is not one of range|inputs|unique");

  const CProcessOutcome missing = RunProgram(logs, logs.Path() + "/missing.txt");
  EXPECT_EQ(missing.exit, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "Error: Sorry, Cannot Open File!\n");

  // A desired error of 0 keeps a trial from stopping early at its target, so the progress line can
  // be expected to say 5 iterations.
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
  // The point and twelve digits make 13 characters from the point on: "0.012345678901" has its
  // point at 1 and a length of 14.
  EXPECT_EQ(out[0].size(), out[0].find('.') + 13) << "twelve decimals";
  EXPECT_TRUE(out[1].ends_with("_result.txt"));
  EXPECT_TRUE(out[2].ends_with("_output.txt"));
  EXPECT_EQ(out[3], output.Path() + "/output.txt");
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_FALSE(ReadWhole(out[i]).empty()) << out[i];
  const std::vector<std::string> progress = Lines(run.err);
  ASSERT_EQ(progress.size(), 2u) << "one line a trial, no live line off a terminal";
  // The last trial's line must carry the very digits printed on standard output. The comparison
  // stops at the time, which differs from run to run.
  EXPECT_EQ(progress[1].rfind("trial 2: iterations 5, error " + out[0] + ", time ", 0), 0u)
      << progress[1];
}

// What a script of experiments relies on: a run whose error overflows ends with status 3 and
// says where; the same seed repeats a run in another process byte for byte, with its trials
// drawn anew and timed by the clock.
TEST(BatchProgram, ScriptedExperimentsRepeatAndOverflowsAreNotSuccesses) {
  CTempFolder logs;
  // The targets are finite doubles, but the square of 3e154 is 9e308, beyond the largest double of
  // about 1.8e308, so the squared error becomes infinite.
  const std::string huge = logs.Write("huge.txt", "1 3e154\r\n2 3e154\r\n");
  CTempFolder overflowFolder;
  const CProcessOutcome overflow =
      RunProgram(logs, huge +
                           " --type approximation --algorithm errcor --max-units 2 "
                           "--iterations 3 --output-folder " +
                           overflowFolder.Path());
  EXPECT_EQ(overflow.exit, 3) << overflow.err;
  EXPECT_EQ(Lines(overflow.err).back(),
            "Error: The training error stopped being a finite number at RBF unit 1.");

  // With 300 patterns and 60 iterations the training takes long enough for at least one trial to
  // show a time other than 0.000.
  const std::string data = logs.Write("two-class.txt", TwoClassPatterns(300));
  std::vector<std::string> results;
  for (int run = 0; run < 2; ++run) {
    // Each run gets a fresh output folder, and its results file is read while that folder is still
    // in scope.
    CTempFolder output;
    const CProcessOutcome seeded = RunProgram(
        logs, data +
                  " --units 6 --in-weights 0.5:1.5 --widths 0.2:1.2 --centers inputs --trials 3 "
                  "--iterations 60 --desired-error 0 --seed 2011 --save-results "
                  "--output-folder " +
                  output.Path());
    ASSERT_EQ(seeded.exit, 0) << seeded.err;
    const std::vector<std::string> out = Lines(seeded.out);
    // Without --verify only the final error and the results file are listed.
    ASSERT_EQ(out.size(), 2u) << seeded.out;
    results.push_back(ReadWhole(out[1]));
    const std::vector<std::string> progress = Lines(seeded.err);
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_FALSE(std::all_of(progress.begin(), progress.end(), [](const std::string& line) {
      return line.ends_with(", time 0.000");
    })) << seeded.err;
  }
  EXPECT_EQ(results[0], results[1]) << "the same seed, the same results file";
  // The second search starts one character further on, so it cannot find the first heading again.
  // Each piece compared runs from its heading to the next "Training Results", which keeps
  // differing results from hiding two equal starts.
  const std::size_t first = results[0].find("Initial Conditions");
  const std::size_t second = results[0].find("Initial Conditions", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(results[0].substr(first, results[0].find("Training Results", first) - first),
            results[0].substr(second, results[0].find("Training Results", second) - second))
      << "the second trial starts from another network";
}

}  // namespace

}  // namespace quorvane
