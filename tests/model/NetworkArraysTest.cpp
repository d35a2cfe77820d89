/*
 * Sets input and output counts on a shared state, asks ReplaceNetworkArrays for a number of units,
 * and checks the resulting sizes or the refusal. The counts must be set before the call, because
 * the sizes derive from them. A headless host records the message that a refusal shows.
 */
#include <gtest/gtest.h>

#include "model/NetworkArrays.h"
#include "platform/headless/HeadlessHost.h"

namespace quorvane {

namespace {

TEST(NetworkArrays, SizesTheEightArraysForTheUnitCount) {
  CHeadlessHost host;
  CSharedState s;
  s.m_nInputs = 3;
  s.m_nOutputs = 1;
  // Four units of 3 inputs need 4 x 3 = 12 input weights and as many centers, and (4 + 1) x 1 = 5
  // output weights because of the bias.
  ASSERT_TRUE(ReplaceNetworkArrays(s, 4));
  EXPECT_EQ(s.m_nUnits, 4u);
  for (const COwnedArray* a :
       {&s.m_pInWeights, &s.m_pCenters, &s.m_pInWeightsInit, &s.m_pCentersInit})
    EXPECT_EQ(a->Size(), 12u);
  EXPECT_EQ(s.m_pOutWeights.Size(), 5u);
  EXPECT_EQ(s.m_pOutWeightsInit.Size(), 5u);
  EXPECT_EQ(s.m_pWidths.Size(), 4u);
  EXPECT_EQ(s.m_pWidthsInit.Size(), 4u);
  EXPECT_TRUE(host.Messages().empty());
}

TEST(NetworkArrays, ANetworkBeyondTheLimitIsRefusedAndTheOldOneStays) {
  CHeadlessHost host;
  CSharedState s;
  s.m_nInputs = 2;
  s.m_nOutputs = 1;
  ASSERT_TRUE(ReplaceNetworkArrays(s, 2));
  // Marks the last of the 2 x 2 centers, so that a reallocation, even to the same size, would
  // show.
  s.m_pCenters[3] = 8.5;
  // 4000000000 units of 2 inputs: 24e9 values, far beyond what the program holds.
  for (std::uint64_t units :
       {std::uint64_t{4000000000}, std::uint64_t{0xFFFFFFFF}, kMaxNetworkValues / 6 + 1}) {
    host.ClearMessages();
    EXPECT_FALSE(ReplaceNetworkArrays(s, units));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].caption, "Error");
    EXPECT_EQ(host.Messages()[0].style, kMsgIconStop);
    EXPECT_NE(host.Messages()[0].text.find("RBF units"), std::string::npos);
    EXPECT_EQ(s.m_nUnits, 2u);
    EXPECT_EQ(s.m_pCenters.Size(), 4u);
    EXPECT_EQ(s.m_pCenters[3], 8.5);
  }
}

TEST(NetworkArrays, TheLimitCountsEveryValueOfOneCopy) {
  // H x (2N + 1) + (H + 1) x O values.
  EXPECT_TRUE(NetworkFits(kMaxNetworkValues / 6 - 1, 2, 1));
  // With 2 inputs and 1 output the sum is 6H + 1, so one unit above a sixth of the limit exceeds
  // it.
  EXPECT_FALSE(NetworkFits(kMaxNetworkValues / 6 + 1, 2, 1));
  EXPECT_TRUE(NetworkFits(0, 0xFFFFFFFF, 1)) << "a bias alone always fits";
  EXPECT_FALSE(NetworkFits(1, 0xFFFFFFFF, 1));
  EXPECT_FALSE(NetworkFits(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)) << "no overflow";
}

}  // namespace

}  // namespace quorvane
