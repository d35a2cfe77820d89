// The held-out share: round(F P) patterns for validation and the rest for training, every
// pattern in exactly one set and in its order, the same draw for the same seed, fractions that
// leave a set empty refused, and the patterns' weights going with them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "model/PatternSplit.h"
#include "model/SharedState.h"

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
  // Joined and sorted, the two sets must read 0, 1, 2 and so on; a pattern that is missing or
  // present twice shifts the sequence and shows as a mismatch.
  std::vector<std::uint32_t> all = split->training;
  all.insert(all.end(), split->validation.begin(), split->validation.end());
  std::sort(all.begin(), all.end());
  for (std::uint32_t p = 0; p < c.patterns; ++p) EXPECT_EQ(all[p], p);
}

// NaN needs its own case because every ordered comparison with it is false, so a range check
// written as two rejections would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternSplit,
    ::testing::Values(CSplitCase{50, 0.2, 10}, CSplitCase{442, 0.25, 111}, CSplitCase{3, 0.5, 2},
                      CSplitCase{2, 0.5, 1}, CSplitCase{10, 0.01, 0}, CSplitCase{10, 0.96, 0},
                      CSplitCase{1, 0.5, 0}, CSplitCase{10, 0.0, 0}, CSplitCase{10, 1.0, 0},
                      CSplitCase{10, -0.5, 0},
                      CSplitCase{10, std::numeric_limits<double>::quiet_NaN(), 0}));

// A share of 0.3 of 100 patterns holds out 30. As the indices are sorted, an unbroken run of 30
// would have exactly 29 between its first and last index, which is what the final check rules out.
TEST(PatternSplitDraw, TheSameSeedDrawsTheSameShareAndAnotherSeedAnother) {
  const auto first = SplitPatterns(100, 0.3, 11);
  const auto again = SplitPatterns(100, 0.3, 11);
  const auto other = SplitPatterns(100, 0.3, 12);
  // Stops the test before an empty result is dereferenced below.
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
  // Rows are 2 inputs wide, so index 1 takes the values at 2 and 3, which are 10 and 11, and index
  // 3 those at 6 and 7.
  const CPatternRows rows = TakePatterns(inputs, targets, 2, indices);
  EXPECT_EQ(rows.inputs, (std::vector<double>{10, 11, 30, 31}));
  EXPECT_EQ(rows.targets, (std::vector<double>{1.5, 3.5}));
  EXPECT_TRUE(rows.weights.empty());
  const std::vector<double> weights = {0.25, 0.0, 2.0, 4.0};
  EXPECT_EQ(TakePatterns(inputs, targets, 2, indices, weights).weights,
            (std::vector<double>{0.0, 4.0}));
}

// Each side of the split keeps its own patterns' weights; a data set without weights gets none.
TEST(PatternSplitDraw, HoldingOutTakesTheWeightsWithTheirPatterns) {
  for (const bool weighted : {false, true}) {
    SCOPED_TRACE(weighted ? "with weights" : "without weights");
    CSharedState s;
    s.m_nPatterns = 5;
    s.m_nInputs = 1;
    ASSERT_TRUE(s.m_pInputs.Allocate(5) && s.m_pTargets.Allocate(5));
    if (weighted) {
      ASSERT_TRUE(s.m_pWeights.Allocate(5));
    }
    // Input, target and weight each encode the pattern's index, so a value that ends up beside the
    // wrong pattern can be recognised.
    for (std::size_t p = 0; p < 5; ++p) {
      s.m_pInputs[p] = 10.0 * p;
      s.m_pTargets[p] = p + 0.5;
      if (weighted) s.m_pWeights[p] = p * 0.25;
    }
    // The braces give the training indices first and the validation indices second. The validation
    // rows are returned, and the state itself shrinks to the training rows.
    const std::optional<CPatternRows> held = HoldOutPatterns(s, {{0, 2, 3}, {1, 4}});
    ASSERT_TRUE(held);
    EXPECT_EQ(held->inputs, (std::vector<double>{10, 40}));
    ASSERT_EQ(s.m_nPatterns, 3u);
    // Pattern 2 has moved up to position 1, so its target 2 + 0.5 is found there.
    EXPECT_EQ(s.m_pTargets[1], 2.5);
    if (!weighted) {
      EXPECT_TRUE(held->weights.empty());
      // The weights stay null rather than becoming an allocated block of size 0, which IsNull
      // tells apart.
      EXPECT_TRUE(s.m_pWeights.IsNull());
      continue;
    }
    EXPECT_EQ(held->weights, (std::vector<double>{0.25, 1.0}));
    ASSERT_EQ(s.m_pWeights.Size(), 3u);
    // Patterns 0, 2 and 3 keep 0.25 times their old index: 0, 0.5 and 0.75.
    EXPECT_EQ((std::vector<double>{s.m_pWeights[0], s.m_pWeights[1], s.m_pWeights[2]}),
              (std::vector<double>{0.0, 0.5, 0.75}));
  }
}

}  // namespace

}  // namespace quorvane
