// The binding's fit run apart from Python: a run to its end, a stop, and a run whose owner goes
// while it trains; under ThreadSanitizer these are the binding's two threads.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/training/Algorithms.h"
#include "python/src/FitRun.h"
#include "python/src/Refusals.h"

namespace quorvane {
namespace {

// One input and a bump: 40 patterns over [-2, 2).
struct CBump {
  std::vector<double> x;
  std::vector<double> y;
  CBump() {
    for (int p = 0; p < 40; ++p) {
      x.push_back(-2.0 + 0.1 * p);
      y.push_back(std::exp(-x.back() * x.back()));
    }
  }
  CFitData Data() const { return {40, 1, x, y}; }
};

constexpr std::chrono::seconds kGenerous{60};

TEST(FitRunTest, ARunToItsEndReportsEveryTrial) {
  const CBump bump;
  CTrainingSetup settings;
  settings.network.units = 2;
  settings.trials = 3;
  settings.iterations = 7;
  settings.desiredError = 0.0;
  settings.network.rows[0] = {0, 0.5, 1.5, 1.0};  // drawn from [0.5, 1.5]
  CFitRun run(settings, bump.Data(), nullptr);
  run.Start();
  ASSERT_TRUE(run.WaitForEnd(kGenerous));
  const CFitOutcome outcome = run.Outcome();
  ASSERT_EQ(outcome.errors.size(), 3u);
  EXPECT_EQ(outcome.history.size(), 8u);
  EXPECT_EQ(outcome.iterations, 7u);
  EXPECT_EQ(outcome.error, outcome.errors.back());
  EXPECT_EQ(outcome.error, outcome.history.back());
  EXPECT_EQ(outcome.network.units, 2u);
  EXPECT_TRUE(outcome.notFinite.empty());
}

TEST(FitRunTest, StopEndsTheRunWithoutAnOutcome) {
  const CBump bump;
  CTrainingSetup settings;
  settings.algorithm = kFirstOrder;
  settings.iterations = 4294967295u;
  settings.desiredError = 0.0;
  CFitRun run(settings, bump.Data(), nullptr);
  run.Start();
  EXPECT_FALSE(run.WaitForEnd(std::chrono::milliseconds(20)));
  run.Stop();
  ASSERT_TRUE(run.WaitForEnd(kGenerous));
  try {
    run.Outcome();
    FAIL() << "a stopped run has no outcome";
  } catch (const CRunFailed& failed) {
    EXPECT_EQ(failed.Failure(), RunFailure::None);
  }
}

TEST(FitRunTest, ARunWhoseOwnerGoesIsEndedAndJoined) {
  const CBump bump;
  CTrainingSetup settings;
  settings.algorithm = kErrorCorrection;
  settings.maxUnits = 4294967295u;
  settings.iterations = 4294967295u;
  settings.desiredError = 0.0;
  {
    CFitRun run(settings, bump.Data(), nullptr);
    run.Start();
  }
  SUCCEED();
}

}  // namespace
}  // namespace quorvane
