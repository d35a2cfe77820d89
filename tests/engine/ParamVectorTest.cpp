/*
 * Checks how a network's values are laid out in one flat parameter vector, and that copying them
 * there and back loses nothing. The layout tests pin the offset of each block and the lengths that
 * are refused. The packing tests then fill a network with tagged values, set the algorithm, pack,
 * and compare the vector with the expected order; unpacking is tested by overwriting the vector
 * first. The algorithm must be set before PackParams, since it decides whether the input weights
 * take part.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BitCompare.h"
#include "RandomNetwork.h"
#include "engine/kernels/ParamVector.h"
#include "engine/training/Algorithms.h"
#include "engine/training/StateOperations.h"
#include "support/EveryAlgorithm.h"

namespace quorvane {

namespace {

// With 3 units and 2 inputs the output weights take 3 + 1 = 4 places, the bias included, the
// widths 3 and the centers 3 * 2 = 6, so the blocks start at 0, 4 and 7 and end at 13. Training
// the input weights inserts 6 more before the centers, which moves these from 7 to 13 and the
// count to 19.
TEST(ParamLayout, TwoInputsThreeUnitsWithAndWithoutInputWeights) {
  const CParamLayout plain = *ParamLayout(false, 3, 2, 1);
  EXPECT_EQ(plain.count, 13u);
  EXPECT_EQ(plain.widths, 4u);
  EXPECT_EQ(plain.centers, 7u);
  const CParamLayout improved = *ParamLayout(true, 3, 2, 1);
  EXPECT_EQ(improved.count, 19u);
  EXPECT_EQ(improved.widths, 4u);
  EXPECT_EQ(improved.inWeights, 7u);
  EXPECT_EQ(improved.centers, 13u);
  EXPECT_EQ(ParamLayout(false, 0, 5, 1)->count, 1u);  // only the bias
}

TEST(ParamLayout, LengthsBeyond32BitsDoNotFit) {
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  EXPECT_FALSE(ParamLayout(true, kMax, kMax, 1));
  // 65536 * 65536 centers are 2^32, one more than 32 bits hold, even before the other blocks are
  // added.
  EXPECT_FALSE(ParamLayout(false, 1u << 16, 1u << 16, 1));
  // H + 1 alone is already 2^32 here; in 32-bit arithmetic it would wrap to 0 and the sum would
  // seem to fit.
  EXPECT_FALSE(ParamLayout(false, kMax, 0, 1));  // (H + 1) + H
}

TEST(PackParams, FailureLeavesNoVectors) {
  CSharedState s;
  // 2^20 units of 2^13 inputs need 2^33 centers, too many with or without input weights.
  s.m_nUnits = 1u << 20;
  s.m_nInputs = 1u << 13;
  s.m_nOutputs = 1;
  // A vector left from before, so that the null check below shows the failure releases it.
  ASSERT_TRUE(s.m_pParams.Allocate(3));
  EXPECT_FALSE(PackParams(s));
  EXPECT_EQ(s.m_nParams, 0u);
  EXPECT_TRUE(s.m_pParams.IsNull());
  EXPECT_TRUE(s.m_pParamsSaved.IsNull());
}

// Every network value tagged with its block (hundreds) and index, so positions can be read off.
void TagNetwork(CSharedState& s) {
  AllocateNetwork(s, 0, 2, 3);
  for (int i = 0; i < 4; ++i) s.m_pOutWeights[i] = 100 + i;
  for (int i = 0; i < 3; ++i) s.m_pWidths[i] = 200 + i;
  for (int i = 0; i < 6; ++i) s.m_pInWeights[i] = 300 + i;
  for (int i = 0; i < 6; ++i) s.m_pCenters[i] = 400 + i;
}

struct CAlgorithmCase {
  int algorithm;
  bool trainsInWeights;
};

// Only the two Improved methods train the input weights.
const CAlgorithmCase kPackCases[] = {{kSecondOrder, false},
                                     {kImprovedSecondOrder, true},
                                     {kErrorCorrection, false},
                                     {kFirstOrder, false},
                                     {kImprovedFirstOrder, true}};

TEST(PackParams, HasACaseForEveryAlgorithm) { EXPECT_TRUE(HasCaseForEveryAlgorithm(kPackCases)); }

class PackParamsPerAlgorithm : public ::testing::TestWithParam<CAlgorithmCase> {};

TEST_P(PackParamsPerAlgorithm, LaysOutTheBlocksInOrder) {
  CSharedState s;
  TagNetwork(s);
  s.m_nAlgorithm = GetParam().algorithm;
  ASSERT_TRUE(PackParams(s));
  std::vector<double> expected = {100, 101, 102, 103, 200, 201, 202};
  if (GetParam().trainsInWeights) {
    for (int i = 0; i < 6; ++i) expected.push_back(300 + i);
  }
  for (int i = 0; i < 6; ++i) expected.push_back(400 + i);
  // The lengths are asserted first because the bitwise comparison reads expected.size() elements
  // from the vector.
  ASSERT_EQ(s.m_nParams, expected.size());
  ASSERT_EQ(s.m_pParams.Size(), expected.size());
  ASSERT_EQ(s.m_pParamsSaved.Size(), expected.size());
  EXPECT_TRUE(SameBits(s.m_pParams.Data(), expected.data(), expected.size()));
}

TEST_P(PackParamsPerAlgorithm, UnpackWritesBackAndTouchesInputWeightsOnlyWhenTrained) {
  CSharedState s;
  TagNetwork(s);
  s.m_nAlgorithm = GetParam().algorithm;
  ASSERT_TRUE(PackParams(s));
  // Place i holds -1 - i, so a value read back names its place: the first width, at place 4,
  // becomes -5, and the last center, at place count - 1, becomes -count.
  for (std::size_t i = 0; i < s.m_nParams; ++i) s.m_pParams[i] = -1.0 - static_cast<double>(i);
  UnpackParams(s);
  EXPECT_EQ(s.m_pOutWeights[0], -1.0);
  EXPECT_EQ(s.m_pWidths[0], -5.0);
  EXPECT_EQ(s.m_pCenters[5], -static_cast<double>(s.m_nParams));
  if (GetParam().trainsInWeights) {
    EXPECT_EQ(s.m_pInWeights[0], -8.0);
    EXPECT_EQ(s.m_pInWeights[5], -13.0);
    EXPECT_EQ(s.m_pCenters[0], -14.0);
  } else {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.m_pInWeights[i], 300 + i);
    EXPECT_EQ(s.m_pCenters[0], -8.0);
  }
}

INSTANTIATE_TEST_SUITE_P(AllAlgorithms, PackParamsPerAlgorithm, ::testing::ValuesIn(kPackCases),
                         [](const ::testing::TestParamInfo<CAlgorithmCase>& info) {
                           return "Algorithm" + std::to_string(info.param.algorithm);
                         });

// Compared by bits because == would take -0.0 for 0.0 and would never match a NaN with itself. For
// algorithms that leave the input weights out, this also shows that they stay as they were.
TEST(PackParams, PackThenUnpackKeepsEveryBit) {
  for (int algorithm = 0; IsAlgorithm(algorithm); ++algorithm) {
    CSharedState s;
    FillRandomNetwork(s, 0, 3, 4, 7);
    s.m_pWidths[1] = -0.0;
    s.m_pCenters[2] = std::numeric_limits<double>::quiet_NaN();
    s.m_pInWeights[3] = std::numeric_limits<double>::denorm_min();
    const std::vector<double> before[] = {{s.m_pOutWeights.Data(), s.m_pOutWeights.Data() + 5},
                                          {s.m_pWidths.Data(), s.m_pWidths.Data() + 4},
                                          {s.m_pInWeights.Data(), s.m_pInWeights.Data() + 12},
                                          {s.m_pCenters.Data(), s.m_pCenters.Data() + 12}};
    s.m_nAlgorithm = algorithm;
    ASSERT_TRUE(PackParams(s));
    UnpackParams(s);
    EXPECT_TRUE(SameBits(s.m_pOutWeights.Data(), before[0].data(), 5)) << algorithm;
    EXPECT_TRUE(SameBits(s.m_pWidths.Data(), before[1].data(), 4)) << algorithm;
    EXPECT_TRUE(SameBits(s.m_pInWeights.Data(), before[2].data(), 12)) << algorithm;
    EXPECT_TRUE(SameBits(s.m_pCenters.Data(), before[3].data(), 12)) << algorithm;
  }
}

}  // namespace

}  // namespace quorvane
