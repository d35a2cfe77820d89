/*
 * Checks how a network's weights, widths and centers get their starting values from a seeded
 * 15-bit generator. The fixture fills one shared state with patterns, sizes its arrays, can set
 * drawing bounds for the rows, and lets a scripted host supply the seed. After RandomizeNetwork
 * has run, most tests replay the same seed through a second generator and rebuild the expected
 * values draw by draw, so a change in the order or number of draws shows up as wrong values. Load
 * has to come before Size, and both before the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "model/NetworkArrays.h"
#include "model/RandomizeNetwork.h"
#include "platform/headless/HeadlessHost.h"

namespace quorvane {

namespace {

// A data set of given inputs (one row per pattern) and a network sized for units units.
class RandomizeNetworkTest : public ::testing::Test {
 protected:
  // Stores the patterns row by row and takes the input count from the first row, so the list must
  // not be empty and its rows must be equally long. A failed ASSERT here leaves only this helper;
  // the calling test goes on.
  void Load(const std::vector<std::vector<double>>& patterns) {
    s.m_nPatterns = static_cast<std::uint32_t>(patterns.size());
    s.m_nInputs = static_cast<std::uint32_t>(patterns[0].size());
    s.m_nOutputs = 1;
    ASSERT_TRUE(s.m_pInputs.Allocate(patterns.size() * s.m_nInputs));
    for (std::size_t p = 0; p < patterns.size(); ++p)
      for (std::size_t n = 0; n < s.m_nInputs; ++n)
        s.m_pInputs[p * s.m_nInputs + n] = patterns[p][n];
  }
  void Size(std::uint32_t units) { ASSERT_TRUE(ReplaceNetworkArrays(s, units)); }
  // All three rows drawn between their own bounds.
  void DrawAllRows() {
    auto& rows = s.m_networkSetup.rows;
    // The leading 0 is the mode that draws between the two bounds; a mode of 1 takes the fixed
    // value, which is carried over here unchanged.
    rows[0] = {0, 0, 1, rows[0].fixed};
    rows[1] = {0, 10, 20, rows[1].fixed};
    rows[2] = {0, 100, 300, rows[2].fixed};
  }
  // The draws that seed seed gives, in order.
  static std::vector<int> Draws(std::uint32_t seed, std::size_t count) {
    CRandom15 random(seed);
    std::vector<int> draws;
    for (std::size_t i = 0; i < count; ++i) draws.push_back(random.Next());
    return draws;
  }
  static std::vector<double> Values(const COwnedArray& a) {
    return std::vector<double>(a.Data(), a.Data() + a.Size());
  }
  void ExpectCopiesEqualLive() {
    EXPECT_EQ(Values(s.m_pInWeights), Values(s.m_pInWeightsInit));
    EXPECT_EQ(Values(s.m_pOutWeights), Values(s.m_pOutWeightsInit));
    EXPECT_EQ(Values(s.m_pWidths), Values(s.m_pWidthsInit));
    EXPECT_EQ(Values(s.m_pCenters), Values(s.m_pCentersInit));
  }
  std::vector<double> PatternRow(std::size_t p) const {
    return std::vector<double>(s.m_pInputs.Data() + p * s.m_nInputs,
                               s.m_pInputs.Data() + (p + 1) * s.m_nInputs);
  }
  std::vector<double> CenterRow(std::size_t h) const {
    return std::vector<double>(s.m_pCenters.Data() + h * s.m_nInputs,
                               s.m_pCenters.Data() + (h + 1) * s.m_nInputs);
  }

  CHeadlessHost host;
  CSharedState s;
};

TEST(Random15, IsTheClassicLinearCongruentialSequenceInFifteenBits) {
  CRandom15 random(1);
  // Worked for seed 1: 1 * 1103515245 + 12345 = 1103527590, and dropping the low 16 bits leaves
  // 16838, the first number expected.
  for (int expected : {16838, 5758, 10113, 17515, 31051}) EXPECT_EQ(random.Next(), expected);
  CRandom15 wide(0xDEADBEEF);
  int low = CRandom15::kMax, high = 0;
  // 200000 draws are about six for each of the 32768 possible values, enough for both ends to turn
  // up; the fixed seed makes the outcome the same on every run.
  for (int i = 0; i < 200000; ++i) {
    const int r = wide.Next();
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 32767);
}

TEST(DrawBetween, UsesTheDrawModuloTenThousandOnAGridBelowTheUpperBound) {
  EXPECT_DOUBLE_EQ(DrawBetween(16838, -1, 1), 0.6838 * 2 - 1);  // 16838 mod 10000 = 6838
  EXPECT_DOUBLE_EQ(DrawBetween(0, 2, 4), 2);
  // 9999 is the last step of the grid, so the upper bound itself is not reached.
  EXPECT_DOUBLE_EQ(DrawBetween(9999, 0, 1), 0.9999);
  EXPECT_DOUBLE_EQ(DrawBetween(30000, 5, 9), 5);
  EXPECT_EQ(DrawBetween(1234, 0.75, 0.75), 0.75) << "equal bounds give the bound";
}

TEST_F(RandomizeNetworkTest, DrawsInputWeightsOutputWeightsWidthsThenCentersInOrder) {
  Load({{0, 10}, {4, 30}, {2, 20}});
  Size(2);
  DrawAllRows();
  s.m_networkSetup.centerMode = 0;
  host.SetTickCount(777);
  RandomizeNetwork(s);

  // Thirteen draws: 4 input weights, 3 output weights with the bias, 2 widths, then 2 units times
  // 2 center coordinates.
  const std::vector<int> r = Draws(777, 4 + 3 + 2 + 4);
  EXPECT_EQ(Values(s.m_pInWeights),
            (std::vector<double>{DrawBetween(r[0], 0, 1), DrawBetween(r[1], 0, 1),
                                 DrawBetween(r[2], 0, 1), DrawBetween(r[3], 0, 1)}));
  EXPECT_EQ(Values(s.m_pOutWeights),
            (std::vector<double>{DrawBetween(r[4], 10, 20), DrawBetween(r[5], 10, 20),
                                 DrawBetween(r[6], 10, 20)}))
      << "the bias is drawn first, like any output weight";
  EXPECT_EQ(Values(s.m_pWidths),
            (std::vector<double>{DrawBetween(r[7], 100, 300), DrawBetween(r[8], 100, 300)}));
  EXPECT_EQ(Values(s.m_pCenters),
            (std::vector<double>{DrawBetween(r[9], 0, 4), DrawBetween(r[10], 10, 30),
                                 DrawBetween(r[11], 0, 4), DrawBetween(r[12], 10, 30)}))
      << "unit by unit, each input between its own smallest and largest value";
  ExpectCopiesEqualLive();
}

TEST_F(RandomizeNetworkTest, FixedValuesTakeNoDraw) {
  Load({{1, 2}, {3, 4}});
  Size(3);
  DrawAllRows();
  s.m_networkSetup.rows[0].mode = 1;
  s.m_networkSetup.rows[0].fixed = -0.25;
  s.m_networkSetup.rows[2].mode = 1;
  s.m_networkSetup.rows[2].fixed = 2.5;
  s.m_networkSetup.centerMode = 1;
  host.SetTickCount(42);
  RandomizeNetwork(s);

  // Only the 4 output weights, bias included, and the 3 pattern choices use the generator; a draw
  // spent on a fixed row would shift every index below.
  const std::vector<int> r = Draws(42, 4 + 3);
  EXPECT_EQ(Values(s.m_pInWeights), std::vector<double>(6, -0.25));
  EXPECT_EQ(Values(s.m_pOutWeights),
            (std::vector<double>{DrawBetween(r[0], 10, 20), DrawBetween(r[1], 10, 20),
                                 DrawBetween(r[2], 10, 20), DrawBetween(r[3], 10, 20)}));
  EXPECT_EQ(Values(s.m_pWidths), std::vector<double>(3, 2.5));
  // In center mode 1 the draw modulo the pattern count picks a whole pattern. Repeats are allowed,
  // and 3 units over 2 patterns must repeat at least once.
  for (std::size_t h = 0; h < 3; ++h)
    EXPECT_EQ(CenterRow(h), PatternRow(static_cast<std::size_t>(r[4 + h]) % 2)) << "unit " << h;
  ExpectCopiesEqualLive();
}

TEST_F(RandomizeNetworkTest, TheSameTickCountGivesTheSameNetwork) {
  Load({{1}, {2}, {3}, {4}, {5}});
  Size(4);
  DrawAllRows();
  s.m_networkSetup.centerMode = 2;
  host.SetTickCount(9);
  RandomizeNetwork(s);
  const std::vector<double> first = Values(s.m_pCenters);
  const std::vector<double> widths = Values(s.m_pWidths);
  RandomizeNetwork(s);
  EXPECT_EQ(Values(s.m_pCenters), first);
  EXPECT_EQ(Values(s.m_pWidths), widths);
  host.SetTickCount(10);
  RandomizeNetwork(s);
  EXPECT_NE(Values(s.m_pWidths), widths);
}

TEST_F(RandomizeNetworkTest, EachDrawFromAGeneratorSeedTakesTheHostsNextSeed) {
  Load({{1}, {2}, {3}, {4}, {5}});
  Size(2);
  DrawAllRows();
  s.m_networkSetup.centerMode = 1;
  host.SetTickCount(9);  // frozen: the clock must not decide the network
  host.SetGeneratorSeed(31);
  // Reading the seeds uses them up, so the generator seed is set again afterwards and the two runs
  // below receive the same pair.
  const std::uint32_t seeds[] = {host.GeneratorSeed(), host.GeneratorSeed()};
  host.SetGeneratorSeed(31);
  std::vector<std::vector<double>> widths;
  for (std::uint32_t seed : seeds) {
    RandomizeNetwork(s);
    // With one input and 2 units, draws 0 and 1 are input weights, 2 to 4 output weights, and 5
    // and 6 the widths.
    const std::vector<int> r = Draws(seed, 2 + 3 + 2);
    EXPECT_EQ(Values(s.m_pWidths),
              (std::vector<double>{DrawBetween(r[5], 100, 300), DrawBetween(r[6], 100, 300)}))
        << "seed " << seed;
    widths.push_back(Values(s.m_pWidths));
  }
  EXPECT_NE(widths[0], widths[1]) << "two trials of one run start from different networks";
}

TEST_F(RandomizeNetworkTest, CentersFromAConstantInputKeepThatConstant) {
  Load({{7, -1}, {7, 3}, {7, 0}, {7, 2}});
  Size(20);
  s.m_networkSetup.centerMode = 0;
  host.SetTickCount(3);
  RandomizeNetwork(s);
  for (std::size_t h = 0; h < 20; ++h) {
    EXPECT_EQ(s.m_pCenters[h * 2], 7.0);
    EXPECT_GE(s.m_pCenters[h * 2 + 1], -1.0);
    // The largest possible draw gives -1 + 0.9999 * 4 = 2.9996, hence the strict comparison.
    EXPECT_LT(s.m_pCenters[h * 2 + 1], 3.0);
  }
}

TEST_F(RandomizeNetworkTest, CentersWithoutRepetitionUseEveryPatternOnceInFirstDrawnOrder) {
  Load({{0.5, 1}, {1.5, 2}, {2.5, 3}, {3.5, 4}, {4.5, 5}, {5.5, 6}, {6.5, 7}});
  Size(7);
  s.m_networkSetup.centerMode = 2;
  host.SetTickCount(12345);
  RandomizeNetwork(s);

  // Fixed rows take no draw, so the centers use the sequence from its start; a pattern
  // already chosen is drawn again.
  std::vector<std::size_t> order;
  CRandom15 random(12345);
  while (order.size() < 7) {
    const std::size_t p = static_cast<std::size_t>(random.Next()) % 7;
    if (std::find(order.begin(), order.end(), p) == order.end()) order.push_back(p);
  }
  std::set<std::size_t> used;
  for (std::size_t h = 0; h < 7; ++h) {
    EXPECT_EQ(CenterRow(h), PatternRow(order[h])) << "unit " << h;
    used.insert(order[h]);
  }
  EXPECT_EQ(used.size(), 7u);
  ExpectCopiesEqualLive();
}

TEST_F(RandomizeNetworkTest, UniqueCentersReachTheLastDrawablePatternOfALargeSet) {
  std::vector<std::vector<double>> patterns(40000);
  for (std::size_t p = 0; p < patterns.size(); ++p) patterns[p] = {static_cast<double>(p)};
  Load(patterns);
  // There are as many units as distinct draws. A draw of at most 32767 modulo 40000 is the draw
  // itself, so patterns 0 to 32767 must each be chosen once and the rest cannot be; after sorting,
  // each center equals its index.
  Size(32768);
  s.m_networkSetup.centerMode = 2;
  host.SetTickCount(5);
  RandomizeNetwork(s);
  std::vector<double> centers = Values(s.m_pCenters);
  std::sort(centers.begin(), centers.end());
  for (std::size_t h = 0; h < centers.size(); ++h) ASSERT_EQ(centers[h], static_cast<double>(h));
}

TEST_F(RandomizeNetworkTest, NoUnitsLeaveOnlyTheBias) {
  Load({{1, 2}, {3, 4}});
  Size(0);
  DrawAllRows();
  // The bias takes the first draw in all three center modes, and choosing centers has to end
  // without a draw when there is no unit to fill.
  for (int mode : {0, 1, 2}) {
    s.m_networkSetup.centerMode = mode;
    host.SetTickCount(8);
    RandomizeNetwork(s);
    ASSERT_EQ(s.m_pOutWeights.Size(), 1u);
    EXPECT_EQ(s.m_pOutWeights[0], DrawBetween(Draws(8, 1)[0], 10, 20));
    EXPECT_EQ(s.m_pInWeights.Size() + s.m_pWidths.Size() + s.m_pCenters.Size(), 0u);
  }
}

}  // namespace

}  // namespace quorvane
