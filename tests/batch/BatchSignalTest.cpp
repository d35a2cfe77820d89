// Stop signals sent to a running quorvane-batch: in training, during Verification and during
// Load Data the program stops as Stop Training does, exits with 128 plus the signal's number
// after one line on standard error, and every file it names on standard output is whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tests/batch/BatchProcess.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

// Runs the program as a real child process, because a signal sent within the test would hit the
// test itself. Each case waits for a sign, visible from outside, that the program has reached the
// wanted moment, sends the signal, and then checks exit status, standard error and the listed
// files against each other. The number of trial lines links them: a results file must hold exactly
// that many blocks, each closed by kBlockEnd.
const std::string kBlockEnd = std::string(49, '/') + "\r\n\r\n\r\n";

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  // Moves on by one character, so overlapping matches would count twice; neither the block end nor
  // a line end can overlap itself.
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// When the signal goes out, counted from the start of the process.
enum class Moment { AfterATrialLine, WhileVerificationWrites, WhileLoading };

TEST(BatchSignal, AStopSignalEndsTheRunWithItsStatusOneLineAndWholeFiles) {
  CTempFolder inputs;
  const std::string twoClass = inputs.Write("two-class.txt", TwoClassPatterns(40));
  const std::string curve = inputs.Write("curve.txt", CurvePatterns(20, 0.0));
  // Large enough that loading is still going on when the signal arrives.
  const std::string big = inputs.Write("big.txt", TwoClassPatterns(300000));
  // Trials without end, each long enough to be stopped in the middle.
  const std::vector<std::string> training = {twoClass, "--algorithm",     "fogm", "--units",
                                             "3",      "--iterations",    "3000", "--trials",
                                             "100000", "--desired-error", "0",    "--save-results"};
  const std::vector<std::string> verification = {curve,     "--type",   "approximation",
                                                 "--units", "2",        "--iterations",
                                                 "5",       "--verify", "1d=0:4:400000"};
  // Should the signal come only after loading, the first trial is still far from its end, so the
  // case sees no trial line either way.
  const std::vector<std::string> loading = {big, "--iterations", "4000000000"};
  const struct {
    const char* name;
    int signal;
    const char* line;
    Moment moment;
    const std::vector<std::string>& args;
  } cases[] = {
      {"Ctrl+C in training", SIGINT, "quorvane-batch: stopped by SIGINT", Moment::AfterATrialLine,
       training},
      {"kill in training", SIGTERM, "quorvane-batch: stopped by SIGTERM", Moment::AfterATrialLine,
       training},
      {"a closed terminal in training", SIGHUP, "quorvane-batch: stopped by SIGHUP",
       Moment::AfterATrialLine, training},
      {"kill during Verification", SIGTERM, "quorvane-batch: stopped by SIGTERM",
       Moment::WhileVerificationWrites, verification},
      {"Ctrl+C during Load Data", SIGINT, "quorvane-batch: stopped by SIGINT", Moment::WhileLoading,
       loading},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept apart from the output folder, which the verification case searches for the program's
    // files.
    CTempFolder logs;
    CTempFolder output;
    std::vector<std::string> args = {"--output-folder", output.Path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CBatchProcess batch(args, logs.Path() + "/batch");
    ASSERT_TRUE(batch.Started());
    bool ready = false;
    switch (c.moment) {
      case Moment::AfterATrialLine:
        // The line appears when the first trial has ended, so the signal meets a later one at
        // work.
        ready = batch.WaitFor([&] { return batch.Err().find("trial 1: ") != std::string::npos; });
        break;
      case Moment::WhileVerificationWrites:
        ready = batch.WaitFor([&] {
          // Waits for the file to exist, not for its contents; the signal may come while lines are
          // still missing, and yet all of them are required below.
          for (const auto& entry : std::filesystem::directory_iterator(output.Path()))
            if (entry.path().string().ends_with("output.txt")) return true;
          return false;
        });
        break;
      case Moment::WhileLoading:
        // Nothing is printed during loading, so the test waits until the process catches the
        // signal. Sent earlier, it would kill the process by its default action, without the line
        // or the exit status.
        ready = batch.WaitFor([&] { return batch.Catches(c.signal); });
        break;
    }
    ASSERT_TRUE(ready) << batch.Err();
    batch.Signal(c.signal);
    EXPECT_EQ(batch.Wait().exit, 128 + c.signal);

    const std::vector<std::string> err = Lines(batch.Err());
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), c.line);
    const std::size_t trials =
        static_cast<std::size_t>(std::count_if(err.begin(), err.end(), [](const std::string& line) {
          return line.rfind("trial ", 0) == 0;
        }));
    EXPECT_EQ(trials + 1, err.size()) << "the trials' lines and the one line\n" << batch.Err();

    const std::vector<std::string> out = Lines(batch.Out());
    for (std::size_t i = 1; i < out.size(); ++i) {
      SCOPED_TRACE(out[i]);
      const std::string file = ReadWhole(out[i]);
      if (out[i].ends_with("_result.txt")) {
        EXPECT_TRUE(file.ends_with(kBlockEnd)) << "the last block is whole";
        // Equality catches both faults: a block for the interrupted trial, and a reported trial
        // whose block is missing.
        EXPECT_EQ(Count(file, kBlockEnd), trials) << "a block for every trial line, no more";
      } else {
        // The number of points asked for by 1d=0:4:400000.
        EXPECT_EQ(Count(file, "\r\n"), 400000u) << "every point's line";
        EXPECT_TRUE(file.ends_with("\r\n"));
      }
    }
    switch (c.moment) {
      case Moment::AfterATrialLine:
        // The final error and the one results file.
        ASSERT_EQ(out.size(), 2u) << batch.Out();
        EXPECT_GE(trials, 1u);
        break;
      case Moment::WhileVerificationWrites:
        ASSERT_EQ(out.size(), 3u) << "the final error and both output files\n" << batch.Out();
        break;
      case Moment::WhileLoading:
        EXPECT_EQ(trials, 0u) << "stopped before any trial ended";
        break;
    }
  }
}

}  // namespace

}  // namespace quorvane
