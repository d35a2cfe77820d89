// Where a run is and its time left, driven by tick counts: the estimate for trials and for
// growing networks, the title's wording, and the log line of a stopped run.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/RunProgress.h"

namespace quorvane {

namespace {

// One report to the progress: a step starting (units, steps) or an iteration done; ticks from
// the run's start.
struct CReport {
  enum { Step, Iteration } kind;
  std::uint32_t value = 0;  // the step's index, or k
  std::uint32_t units = 0;
  std::uint32_t steps = 0;
  std::uint32_t ticks = 0;
};

CReport StepAt(std::uint32_t ticks, std::uint32_t index, std::uint32_t units, std::uint32_t steps) {
  return {CReport::Step, index, units, steps, ticks};
}
CReport Done(std::uint32_t k) { return {CReport::Iteration, k, 0, 0, 0}; }

TEST(RunProgress, TimeLeftFollowsTheMeasuredIterations) {
  const struct {
    const char* name;
    StepKind kind;
    std::uint32_t iterations;
    std::vector<CReport> reports;
    std::uint32_t nowTicks;
    std::optional<std::uint64_t> secondsLeft;
  } cases[] = {
      {"nothing done yet", StepKind::Trial, 200, {StepAt(0, 0, 4, 5)}, 3000, std::nullopt},
      {"no time passed", StepKind::Trial, 200, {StepAt(0, 0, 4, 5), Done(1)}, 0, std::nullopt},
      // 50 iterations in 10 s: 150 more in this trial and 800 in the next four.
      {"first trial", StepKind::Trial, 200, {StepAt(0, 0, 4, 5), Done(50)}, 10000, 190},
      // A trial that ended early at 20 iterations counts what it did; later trials run all.
      {"after an early end",
       StepKind::Trial,
       200,
       {StepAt(0, 0, 4, 3), Done(20), StepAt(4000, 1, 4, 3), Done(100)},
       12000,
       30},
      {"last iteration", StepKind::Trial, 10, {StepAt(0, 1, 4, 2), Done(10)}, 5000, 0},
      // Iterations of 1000 + 100 H^2 ms at 1, 2 and 3 units: 6 more at 3, then 10 at 4 and 5.
      {"growing network",
       StepKind::GrowthStep,
       10,
       {StepAt(0, 0, 1, 5), Done(10), StepAt(11000, 1, 2, 5), Done(10), StepAt(25000, 2, 3, 5),
        Done(4)},
       32600,
       72},
      // One size measured: its mean time, 100 ms, for the 20 iterations of units 2 and 3.
      {"growth at its first unit",
       StepKind::GrowthStep,
       10,
       {StepAt(0, 0, 1, 3), Done(10)},
       1000,
       2},
      // 100 ms at 1 unit and 1000 ms at 2 would fit a negative fixed cost: the cost is all
      // quadratic instead (241 ms H^2), for 10 iterations at 3 units.
      {"no negative fixed cost",
       StepKind::GrowthStep,
       10,
       {StepAt(0, 0, 1, 3), Done(10), StepAt(1000, 1, 2, 3), Done(10)},
       11000,
       22},
      {"beyond the longest shown",
       StepKind::Trial,
       4000000000u,
       {StepAt(0, 0, 2, 1), Done(1)},
       1000,
       99999ull * 3600 + 3599},
  };
  const std::uint32_t start = 4294967000u;  // the tick count wraps during the run
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRunProgress progress;
    progress.Start();
    for (const CReport& r : c.reports) {
      if (r.kind == CReport::Step)
        progress.StepStarted({c.kind, r.value, r.units}, r.steps, c.iterations, start + r.ticks);
      else
        progress.Iterated(r.value, c.iterations);
    }
    EXPECT_EQ(progress.SecondsLeft(start + c.nowTicks), c.secondsLeft);
  }
}

TEST(RunProgress, TheTitleNamesTheStepTheIterationAndTheTimeLeft) {
  const struct {
    CRunPosition position;
    std::optional<std::uint64_t> secondsLeft;
    const char* title;
  } cases[] = {
      {{StepKind::Trial, 1, 5, 4, 40, 200},
       200,
       "Quorvane - Trial 2 of 5 - Iteration 40 of 200 - 3:20 left"},
      {{StepKind::Trial, 0, 1, 4, 0, 200},
       std::nullopt,
       "Quorvane - Trial 1 of 1 - Iteration 0 of 200"},
      {{StepKind::GrowthStep, 6, 40, 7, 3, 200},
       4 * 3600 + 5 * 60 + 9,
       "Quorvane - RBF Unit 7 of 40 - Iteration 3 of 200 - 4:05:09 left"},
      // Online: 10 units before the run, 5 more to add.
      {{StepKind::GrowthStep, 0, 5, 11, 1, 200},
       59,
       "Quorvane - RBF Unit 11 of 15 - Iteration 1 of 200 - 0:59 left"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressTitle("Quorvane", c.position, c.secondsLeft), c.title);
}

TEST(RunProgress, TheStoppedLineSaysWhereTheRunStopped) {
  const struct {
    CRunPosition position;
    bool stepped;
    const char* line;
  } cases[] = {
      {{StepKind::Trial, 2, 5, 4, 41, 200},
       true,
       "Training stopped in trial 3 of 5 after 41 iterations."},
      {{StepKind::Trial, 0, 1, 4, 1, 200},
       true,
       "Training stopped in trial 1 of 1 after 1 iteration."},
      {{StepKind::Trial, 1, 2, 4, 0, 200},
       true,
       "Training stopped in trial 2 of 2 after 0 iterations."},
      {{StepKind::GrowthStep, 6, 40, 7, 12, 200},
       true,
       "Training stopped at RBF unit 7 of 40 after 12 iterations."},
      {{}, false, "Training stopped."},
  };
  for (const auto& c : cases) EXPECT_EQ(StoppedRunLine(c.position, c.stepped), c.line);
}

// The reports of a run fill the position the title and the line are made from.
TEST(RunProgress, ThePositionFollowsTheReports) {
  CRunProgress progress;
  progress.Start();
  EXPECT_FALSE(progress.Stepped());
  progress.StepStarted({StepKind::Trial, 0, 4}, 3, 200, 0);
  progress.Iterated(7, 200);
  progress.StepStarted({StepKind::Trial, 1, 4}, 2, 300, 10);  // fields taken during the run
  progress.Iterated(5, 250);
  const CRunPosition& p = progress.Position();
  EXPECT_TRUE(progress.Stepped());
  EXPECT_EQ(p.kind, StepKind::Trial);
  EXPECT_EQ(p.step, 1u);
  EXPECT_EQ(p.steps, 2u);
  EXPECT_EQ(p.units, 4u);
  EXPECT_EQ(p.iteration, 5u);
  EXPECT_EQ(p.iterations, 250u);
  progress.Start();
  EXPECT_FALSE(progress.Stepped()) << "a new run starts afresh";
}

}  // namespace

}  // namespace quorvane
