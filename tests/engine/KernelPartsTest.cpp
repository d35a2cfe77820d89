// The kernels in parts, as processes that share them compute them: the quasi-Hessian's pieces,
// put together and mirrored, and the inverse's column ranges give the whole kernels' bits.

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

TEST(QuasiHessianPieces, PiecesBuiltApartAndPutTogetherGiveTheWholeBuildBitForBit) {
  const struct {
    std::uint32_t patterns, inputs, units;
    bool withInWeights;
    std::size_t groups;
  } cases[] = {
      {40, 2, 3, false, 1},     // M = 13: one group is the whole build
      {40, 2, 3, false, 3},     // fewer pieces than groups: empty groups
      {1100, 2, 30, false, 2},  // two blocks of rows, M = 121 not on a panel boundary
      {300, 3, 21, true, 3},    // with input weights
      {700, 1, 100, false, 5},  // M = 301
      {90, 4, 16, true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.units << " units, " << c.inputs << " inputs, " << c.groups << " groups");
    CSharedState s;
    FillRandomNetwork(s, c.patterns, c.inputs, c.units, 5);
    s.m_nAlgorithm = c.withInWeights ? 1 : 0;
    ASSERT_TRUE(PackParams(s));
    const std::size_t M = s.m_nParams;
    ASSERT_TRUE(c.withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
    const std::vector<CQuasiHessianPiece> all = QuasiHessianPieces(M, true);

    // The pieces dealt round the groups; each group's Q and g keep what its pieces cover: the
    // elements on and above the diagonal of their tiles, the gradient of their first row tiles.
    std::vector<double> Q(M * M, -1.0), g(M, -1.0);
    for (std::size_t group = 0; group < c.groups; ++group) {
      std::vector<CQuasiHessianPiece> pieces;
      for (std::size_t p = group; p < all.size(); p += c.groups) pieces.push_back(all[p]);
      COwnedArray gradient, hessian, inverse;
      const CBuildInputs in{DataOf(s), NetworkOf(std::as_const(s)), s.m_nParams, nullptr};
      ASSERT_TRUE(
          BuildQuasiHessianPieces(in, c.withInWeights, pieces, {gradient, hessian, inverse}));
      for (const CQuasiHessianPiece& piece : pieces) {
        for (std::size_t k = piece.firstPanel * 8; k < std::min(M, piece.lastPanel * 8); ++k) {
          for (std::size_t i = piece.firstRow * 4; i < std::min(k + 1, piece.lastRow * 4); ++i)
            Q[i * M + k] = hessian[i * M + k];
          if (piece.firstRow == 0) g[k] = gradient[k];
        }
      }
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

  // Ranges on and off the groups of columns solved together, one empty, one clipped to n.
  const std::vector<std::size_t> splits[] = {{0, 101}, {0, 32, 64, 101}, {0, 7, 40, 40, 130}};
  for (const std::vector<std::size_t>& bounds : splits) {
    std::vector<double> inverse(n * n, -1.0);
    for (std::size_t r = 0; r + 1 < bounds.size(); ++r) {
      ASSERT_TRUE(LUInverseColumns(factors.data(), n, perm.data(), bounds[r], bounds[r + 1],
                                   inverse.data(), nullptr));
      // Only the range's columns are written.
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = bounds[r + 1]; k < n; ++k)
          ASSERT_EQ(inverse[i * n + k], -1.0) << "row " << i << ", column " << k;
      }
    }
    EXPECT_TRUE(SameBits(inverse.data(), whole.data(), n * n));
  }
}

}  // namespace

}  // namespace quorvane
