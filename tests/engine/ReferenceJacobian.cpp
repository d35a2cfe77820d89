/*
 * Turns the terms of ReferenceTerms into each pattern's row of error derivatives and sums the
 * rows, pattern by pattern, into g and Q. Tests compare the sums bit for bit, so the grouping of
 * factors and the order of additions matter.
 */
#include "ReferenceJacobian.h"

#include <algorithm>
#include <cstddef>

#include "ReferenceNetwork.h"

namespace quorvane {

std::vector<double> ReferenceRow(const CSharedState& s, std::uint32_t p, bool withInWeights,
                                 double& e) {
  const std::uint32_t H = s.m_nUnits;
  const std::uint32_t N = s.m_nInputs;
  const CUnitTerms t = ReferenceTerms(s, p);
  e = s.m_pTargets[p] - t.y;
  std::vector<double> row;
  // The order is bias, output weights, widths, input weights if asked for, centers: H = 2 and N =
  // 3 give 1 + 2 + 2 + 6 + 6 = 17 entries.
  row.push_back(-1.0);
  for (std::uint32_t h = 0; h < H; ++h) row.push_back(-t.phi[h]);
  for (std::uint32_t h = 0; h < H; ++h) {
    const double w = s.m_pOutWeights[h + 1];
    const double sigma = s.m_pWidths[h];
    row.push_back(-w * t.phi[h] * t.D[h] / (sigma * sigma));
  }
  if (withInWeights) {
    for (std::uint32_t h = 0; h < H; ++h) {
      for (std::uint32_t n = 0; n < N; ++n) {
        // The input weight enters d with the factor x and the center with -1, hence the opposite
        // signs of the two blocks.
        row.push_back(2.0 * s.m_pOutWeights[h + 1] * t.phi[h] * t.d[h * N + n] *
                      s.m_pInputs[p * N + n] / s.m_pWidths[h]);
      }
    }
  }
  for (std::uint32_t h = 0; h < H; ++h) {
    for (std::uint32_t n = 0; n < N; ++n) {
      row.push_back(-2.0 * s.m_pOutWeights[h + 1] * t.phi[h] * t.d[h * N + n] / s.m_pWidths[h]);
    }
  }
  return row;
}

void ReferenceQuasiHessian(const CSharedState& s, bool withInWeights, std::vector<double>& g,
                           std::vector<double>& Q) {
  g.clear();
  Q.clear();
  for (std::uint32_t p = 0; p < s.m_nPatterns; ++p) {
    double e = 0.0;
    const std::vector<double> j = ReferenceRow(s, p, withInWeights, e);
    const std::size_t M = j.size();
    // Sized before the weight test, so g and Q are full-size zeros even when every weight is 0.
    g.resize(M, 0.0);
    Q.resize(M * M, 0.0);
    if (!s.m_pWeights.IsNull()) {
      const double w = s.m_pWeights[p];
      if (w == 0.0) continue;
      for (std::size_t i = 0; i < M; ++i) g[i] += (w * e) * j[i];
      for (std::size_t i = 0; i < M; ++i) {
        // Multiplying w by the lower index first rounds (i, k) and (k, i) alike, which keeps Q
        // exactly symmetric.
        for (std::size_t k = 0; k < M; ++k)
          Q[i * M + k] += (w * j[std::min(i, k)]) * j[std::max(i, k)];
      }
      continue;
    }
    for (std::size_t i = 0; i < M; ++i) g[i] += e * j[i];
    for (std::size_t i = 0; i < M; ++i) {
      for (std::size_t k = 0; k < M; ++k) Q[i * M + k] += j[i] * j[k];
    }
  }
}

}  // namespace quorvane
