// The held-out share: round(F P) patterns for validation and the rest for training, every
// pattern in exactly one set and in its order, the same draw for the same seed, and fractions
// that leave a set empty refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/PatternSplit.h"

namespace quorvane {

namespace {

struct CSplitCase {
  std::uint32_t patterns;
  double fraction;
  std::size_t held;  // 0: refused
};

class PatternSplit : public ::testing::TestWithParam<CSplitCase> {};

TEST_P(PatternSplit, HoldsOutTheRoundedShareAndKeepsEveryPatternOnce) {
  const CSplitCase& c = GetParam();
  const std::optional<CPatternSplit> split = SplitPatterns(c.patterns, c.fraction, 7);
  if (c.held == 0) {
    EXPECT_FALSE(split.has_value());
    return;
  }
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->validation.size(), c.held);
  EXPECT_EQ(split->training.size(), c.patterns - c.held);
  EXPECT_TRUE(std::is_sorted(split->validation.begin(), split->validation.end()));
  EXPECT_TRUE(std::is_sorted(split->training.begin(), split->training.end()));
  std::vector<std::uint32_t> all = split->training;
  all.insert(all.end(), split->validation.begin(), split->validation.end());
  std::sort(all.begin(), all.end());
  for (std::uint32_t p = 0; p < c.patterns; ++p) EXPECT_EQ(all[p], p);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternSplit,
    ::testing::Values(CSplitCase{50, 0.2, 10}, CSplitCase{442, 0.25, 111}, CSplitCase{3, 0.5, 2},
                      CSplitCase{2, 0.5, 1}, CSplitCase{10, 0.01, 0}, CSplitCase{10, 0.96, 0},
                      CSplitCase{1, 0.5, 0}, CSplitCase{10, 0.0, 0}, CSplitCase{10, 1.0, 0},
                      CSplitCase{10, -0.5, 0},
                      CSplitCase{10, std::numeric_limits<double>::quiet_NaN(), 0}));

TEST(PatternSplitDraw, TheSameSeedDrawsTheSameShareAndAnotherSeedAnother) {
  const auto first = SplitPatterns(100, 0.3, 11);
  const auto again = SplitPatterns(100, 0.3, 11);
  const auto other = SplitPatterns(100, 0.3, 12);
  ASSERT_TRUE(first && again && other);
  EXPECT_EQ(first->validation, again->validation);
  EXPECT_NE(first->validation, other->validation);
  // A shuffle, not the first or last patterns.
  EXPECT_NE(first->validation.back() - first->validation.front(), 29u);
}

TEST(PatternSplitDraw, TakesTheRowsAndTargetsOfTheIndices) {
  const std::vector<double> inputs = {0, 1, 10, 11, 20, 21, 30, 31};
  const std::vector<double> targets = {0.5, 1.5, 2.5, 3.5};
  const std::vector<std::uint32_t> indices = {1, 3};
  const CPatternRows rows = TakePatterns(inputs, targets, 2, indices);
  EXPECT_EQ(rows.inputs, (std::vector<double>{10, 11, 30, 31}));
  EXPECT_EQ(rows.targets, (std::vector<double>{1.5, 3.5}));
}

}  // namespace

}  // namespace quorvane
