// The kernels in parts, as processes that share them compute them: the quasi-Hessian's column
// parts, put together and mirrored, and the inverse's column ranges give the whole kernels'
// bits.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "BitCompare.h"
#include "RandomNetwork.h"
#include "engine/LUInverse.h"
#include "engine/LUSolve.h"
#include "engine/QuasiHessian.h"
#include "engine/StateOperations.h"
#include "engine/ThreadPool.h"

namespace quorvane {

namespace {

TEST(QuasiHessianParts, PartsPutTogetherGiveTheWholeBuildBitForBit) {
  const struct {
    std::uint32_t patterns, inputs, units;
    bool withInWeights;
    std::size_t parts;
  } cases[] = {
      {40, 2, 3, false, 1},     // M = 10: one part is the whole build
      {40, 2, 3, false, 3},     // fewer panels than parts: empty parts
      {1100, 2, 30, false, 2},  // two blocks of rows, M = 91 not on a panel boundary
      {300, 3, 21, true, 3},    // with input weights
      {700, 1, 100, false, 5},  // M = 201
      {90, 4, 16, true, 4},     // M = 145
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.units << " units, " << c.inputs << " inputs, " << c.parts << " parts");
    CSharedState s;
    FillRandomNetwork(s, c.patterns, c.inputs, c.units, 5);
    s.m_nAlgorithm = c.withInWeights ? 1 : 0;
    ASSERT_TRUE(PackParams(s));
    const std::size_t M = s.m_nParams;
    ASSERT_TRUE(c.withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
    const std::vector<std::size_t> bounds = QuasiHessianColumnBounds(M, c.parts);
    ASSERT_EQ(bounds.size(), c.parts + 1);
    EXPECT_EQ(bounds.front(), 0u);
    EXPECT_EQ(bounds.back(), M);
    EXPECT_TRUE(std::is_sorted(bounds.begin(), bounds.end()));

    std::vector<double> Q(M * M, -1.0), g;
    for (std::size_t part = 0; part < c.parts; ++part) {
      COwnedArray gradient, hessian, inverse;
      const CBuildInputs in{DataOf(s), NetworkOf(std::as_const(s)), s.m_nParams, nullptr};
      ASSERT_TRUE(BuildQuasiHessianPart(in, c.withInWeights, {gradient, hessian, inverse},
                                        {bounds[part], bounds[part + 1], part == 0}));
      for (std::size_t i = 0; i < bounds[part + 1]; ++i) {
        for (std::size_t k = std::max(i, bounds[part]); k < bounds[part + 1]; ++k)
          Q[i * M + k] = hessian[i * M + k];
      }
      if (part == 0) g.assign(gradient.Data(), gradient.Data() + M);
    }
    MirrorQuasiHessian(M, Q.data());
    EXPECT_TRUE(SameBits(g.data(), s.m_pGradient.Data(), M));
    EXPECT_TRUE(SameBits(Q.data(), s.m_pHessian.Data(), M * M));
  }
}

TEST(LUInverseColumns, RangesOfColumnsHaveTheWholeInversesBits) {
  const std::size_t n = 101;
  std::mt19937 random(4);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> factors(n * n);
  for (double& value : factors) value = uniform(random);
  for (std::size_t i = 0; i < n; ++i) factors[i * n + i] += 4.0;
  std::vector<std::size_t> perm(n);
  ASSERT_TRUE(LUdcmp(factors.data(), n, perm.data()));
  std::vector<double> whole(n * n);
  ASSERT_TRUE(LUInverse(factors.data(), n, perm.data(), whole.data()));

  // Ranges on and off the groups of columns solved together, one empty.
  const std::vector<std::size_t> splits[] = {{0, 101}, {0, 32, 64, 101}, {0, 7, 40, 40, 101}};
  for (const std::vector<std::size_t>& bounds : splits) {
    for (std::size_t r = 0; r + 1 < bounds.size(); ++r) {
      const std::size_t first = bounds[r], width = bounds[r + 1] - first;
      std::vector<double> columns(n * width + 1, -1.0);
      ASSERT_TRUE(LUInverseColumns(factors.data(), n, perm.data(), first, bounds[r + 1],
                                   columns.data(), nullptr));
      EXPECT_EQ(columns.back(), -1.0) << "nothing written past the range";
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_TRUE(SameBits(&columns[i * width], &whole[i * n + first], width))
            << "row " << i << " of columns " << first << " to " << bounds[r + 1];
      }
    }
  }
}

}  // namespace

}  // namespace quorvane
