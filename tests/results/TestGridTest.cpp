// The grids of Verification: an axis runs from its minimum to its maximum, a single point is the
// minimum, and the points of a grid of several axes come with the first axis outermost.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "results/TestGrid.h"

namespace quorvane {

namespace {

TEST(TestGrid, AnAxisRunsFromItsMinimumToItsMaximum) {
  const CGridAxis axis{-1.0, 1.0, 5};
  const std::vector<double> expected = {-1.0, -0.5, 0.0, 0.5, 1.0};
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(axis.At(i), expected[i]);
  EXPECT_EQ((CGridAxis{2.5, 7.0, 1}).At(0), 2.5);
  EXPECT_FALSE((CGridAxis{-1e308, 1e308, 5}).IsFinite());
}

TEST(TestGrid, TheFirstAxisIsTheOutermost) {
  const CTestGrid oneAxis{{{-1.0, 1.0, 3}}};
  ASSERT_EQ(oneAxis.Count(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    double x = 0.0;
    oneAxis.At(k, &x);
    EXPECT_EQ(x, oneAxis.m_axes[0].At(static_cast<std::uint32_t>(k)));
  }

  const CTestGrid threeAxes{{{0.0, 2.0, 3}, {0.0, 1.0, 2}, {10.0, 40.0, 4}}};
  ASSERT_EQ(threeAxes.Count(), 24u);
  std::size_t k = 0;
  for (double x : {0.0, 1.0, 2.0})
    for (double y : {0.0, 1.0})
      for (double z : {10.0, 20.0, 30.0, 40.0}) {
        std::array<double, 3> point{};
        threeAxes.At(k++, point.data());
        EXPECT_EQ(point, (std::array<double, 3>{x, y, z})) << k - 1;
      }

  const CTestGrid largest{{{0.0, 1.0, 4294967295u}, {0.0, 1.0, 4294967295u}}};
  EXPECT_EQ(largest.Count(), std::size_t{4294967295u} * 4294967295u);
}

}  // namespace

}  // namespace quorvane
