/*
 * Checks the network's output and mean squared error, first on cases worked by hand and then
 * against a reference implementation. ComputeError returns just the error, ComputeOutputsAndError
 * also fills m_pOutputs, and NetworkOutput2D evaluates a single point given by two inputs; the
 * tests require the three to agree with one another. Most comparisons on random networks are
 * exact, so a change in the order of arithmetic can fail them even when the result is as accurate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BitCompare.h"
#include "RandomNetwork.h"
#include "ReferenceNetwork.h"
#include "engine/kernels/Evaluation.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/StateOperations.h"

namespace quorvane {

namespace {

TEST(Evaluation, NetworkWithoutUnitsOutputsTheBiasAndAveragesUnhalvedSquares) {
  CSharedState s;
  AllocateNetwork(s, 3, 2, 0);
  s.m_pOutWeights[0] = 0.5;
  const double targets[] = {1.0, 2.0, -1.0};
  for (int p = 0; p < 3; ++p) s.m_pTargets[p] = targets[p];
  // The errors are 0.5, 1.5 and -1.5, so the squares add up to 4.75; the mean divides by the
  // pattern count, with no factor of one half.
  const double expected = (0.25 + 2.25 + 2.25) / 3.0;
  EXPECT_DOUBLE_EQ(ComputeError(s), expected);
  EXPECT_DOUBLE_EQ(ComputeOutputsAndError(s), expected);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(s.m_pOutputs[p], 0.5);
}

// One pattern, one unit of output weight 1 and a zero bias: the output is the activation.
struct CActivationCase {
  const char* name;
  double x[2], v[2], c[2], width;
  double activation;
};

class UnitActivation : public ::testing::TestWithParam<CActivationCase> {};

// The activation is exp(-sum of (v * x - c)^2 / width), with the width itself as divisor, not its
// square: at squared distance 2, width 2 gives exp(-1).
TEST_P(UnitActivation, FollowsWeightTimesInputMinusCenterOverWidth) {
  const CActivationCase& k = GetParam();
  CSharedState s;
  AllocateNetwork(s, 1, 2, 1);
  for (int n = 0; n < 2; ++n) {
    s.m_pInputs[n] = k.x[n];
    s.m_pInWeights[n] = k.v[n];
    s.m_pCenters[n] = k.c[n];
  }
  s.m_pWidths[0] = k.width;
  // Index 0 holds the bias, so the weight of unit h is at h + 1.
  s.m_pOutWeights[1] = 1.0;
  ComputeOutputsAndError(s);
  EXPECT_DOUBLE_EQ(s.m_pOutputs[0], k.activation);
  EXPECT_DOUBLE_EQ(NetworkOutput2D(s, k.x[0], k.x[1]), k.activation);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitActivation,
    ::testing::Values(
        CActivationCase{"CenterAtWeightedInputNarrow", {2, -3}, {0.5, 2}, {1, -6}, 1e-3, 1.0},
        CActivationCase{"CenterAtWeightedInputNegativeWidth", {2, -3}, {0.5, 2}, {1, -6}, -5, 1.0},
        CActivationCase{"WidthOneDistanceTwo", {1, 1}, {1, 1}, {0, 0}, 1.0, std::exp(-2.0)},
        CActivationCase{"DoubledWidthHalvesExponent", {1, 1}, {1, 1}, {0, 0}, 2.0, std::exp(-1.0)},
        // 0 * 5 - 0.5 leaves the center's square; weighting (x - c) would drop it.
        CActivationCase{
            "ZeroWeightKeepsCenterTerm", {5, 1}, {0, 1}, {0.5, 0}, 1.0, std::exp(-1.25)},
        CActivationCase{
            "WeightScalesInputNotDifference", {3, 0}, {2, 1}, {1, 0}, 4.0, std::exp(-25.0 / 4.0)}),
    [](const ::testing::TestParamInfo<CActivationCase>& info) { return info.param.name; });

TEST(Evaluation, MatchesTheReferenceBitForBit) {
  CSharedState s;
  FillRandomNetwork(s, 40, 3, 7, 11);
  const double expected = ReferenceError(s);
  EXPECT_EQ(ComputeError(s), expected);
  EXPECT_EQ(ComputeOutputsAndError(s), expected);
}

// More patterns than one parallel chunk: the outputs are shared out between threads, the squares
// are summed in pattern order, so every thread count gives the reference's bits (bitwise).
TEST(Evaluation, EveryThreadCountGivesTheReferenceBits) {
  CSharedState s;
  FillRandomNetwork(s, 20000, 2, 3, 31);
  ASSERT_TRUE(s.m_pOutputs.Allocate(s.m_nPatterns));
  const double expected = ReferenceError(s);
  // One thread gives the serial result, and 7 does not divide 20000, so the patterns cannot be
  // split evenly.
  for (unsigned threads : {1u, 2u, 7u}) {
    SetEngineThreads(threads);
    const double error = ComputeError(s);
    EXPECT_TRUE(SameBits(&error, &expected, 1)) << threads << " threads";
    const double withOutputs = ComputeOutputsAndError(s);
    EXPECT_TRUE(SameBits(&withOutputs, &expected, 1)) << threads << " threads";
    // The stride samples 21 patterns, from 0 to 19940, spread over the whole range, so outputs
    // written by different threads are likely to be among them.
    for (std::uint32_t p = 0; p < s.m_nPatterns; p += 997) {
      ASSERT_EQ(s.m_pOutputs[p], ReferenceTerms(s, p).y) << p << ", " << threads << " threads";
    }
  }
  SetEngineThreads(0);
}

// Both paths must do the same arithmetic in the same order, since the outputs are compared with
// EXPECT_EQ.
TEST(Evaluation, TwoInputPointEqualsThePatternOutput) {
  CSharedState s;
  FillRandomNetwork(s, 10, 2, 5, 3);
  ComputeOutputsAndError(s);
  for (int p = 0; p < 10; ++p) {
    EXPECT_EQ(NetworkOutput2D(s, s.m_pInputs[2 * p], s.m_pInputs[2 * p + 1]), s.m_pOutputs[p]);
  }
}

// With three inputs, the weights and centers of unit h start at 3 * h. A point evaluation that
// stepped by the two inputs it is given would read the wrong values from the second unit on.
TEST(Evaluation, TwoInputPointReadsRowsOfLengthNAndIgnoresFurtherInputs) {
  CSharedState s;
  FillRandomNetwork(s, 6, 3, 4, 5);
  // Put every center's third coordinate on its weighted third input so that input adds zero.
  for (int p = 0; p < 6; ++p) s.m_pInputs[3 * p + 2] = 0.75;
  // The pattern outputs do include the third input, so its term v * 0.75 - c has to vanish before
  // the two results can be equal.
  for (int h = 0; h < 4; ++h) s.m_pCenters[3 * h + 2] = s.m_pInWeights[3 * h + 2] * 0.75;
  ComputeOutputsAndError(s);
  for (int p = 0; p < 6; ++p) {
    EXPECT_EQ(NetworkOutput2D(s, s.m_pInputs[3 * p], s.m_pInputs[3 * p + 1]), s.m_pOutputs[p]);
  }
}

}  // namespace

}  // namespace quorvane
