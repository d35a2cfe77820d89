/*
 * Computes the output of exponential units plus a bias for one pattern, and averages the squared
 * errors over the patterns. ReferenceError evaluates each pattern afresh, so it does not depend on
 * the state's stored outputs.
 */
#include "ReferenceNetwork.h"

#include <cmath>

namespace quorvane {

CUnitTerms ReferenceTerms(const CSharedState& s, std::uint32_t p) {
  const std::uint32_t H = s.m_nUnits;
  const std::uint32_t N = s.m_nInputs;
  CUnitTerms terms;
  terms.d.assign(std::size_t{H} * N, 0.0);
  terms.D.assign(H, 0.0);
  terms.phi.assign(H, 0.0);
  terms.y = s.m_pOutWeights[0];
  for (std::uint32_t h = 0; h < H; ++h) {
    for (std::uint32_t n = 0; n < N; ++n) {
      const double d = s.m_pInWeights[h * N + n] * s.m_pInputs[p * N + n] - s.m_pCenters[h * N + n];
      terms.d[h * N + n] = d;
      terms.D[h] += d * d;
    }
    // The width divides the squared distance as it is, without being squared: D = 2 and a width of
    // 0.5 give exp(-4).
    terms.phi[h] = std::exp(-terms.D[h] / s.m_pWidths[h]);
    terms.y += s.m_pOutWeights[h + 1] * terms.phi[h];
  }
  return terms;
}

double ReferenceError(const CSharedState& s) {
  if (!s.m_pWeights.IsNull()) {
    double sum = 0.0;
    double weights = 0.0;
    for (std::uint32_t p = 0; p < s.m_nPatterns; ++p) {
      const double w = s.m_pWeights[p];
      weights += w;
      if (w == 0.0) continue;
      const double diff = ReferenceTerms(s, p).y - s.m_pTargets[p];
      sum += w * (diff * diff);
    }
    // Weights 1 and 3 with squared errors 4 and 2 give (4 + 6) / 4 = 2.5.
    return sum / weights;
  }
  double sum = 0.0;
  for (std::uint32_t p = 0; p < s.m_nPatterns; ++p) {
    const double diff = ReferenceTerms(s, p).y - s.m_pTargets[p];
    sum += diff * diff;
  }
  return sum / static_cast<double>(s.m_nPatterns);
}

}  // namespace quorvane
