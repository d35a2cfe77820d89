/*
 * Computes, for one pattern, the error t - y and its derivative with respect to each network
 * parameter. Prepare checks the array sizes, allocates scratch and fixes the row layout; Build
 * then runs a forward pass and reuses its differences, distances and activations for the
 * derivatives.
 */
#include "engine/JacobianRow.h"

#include <cmath>
#include <optional>

#include "engine/ParamVector.h"
#include "engine/Preconditions.h"

bool CJacobianRow::Prepare(const CSharedState& s, bool withInWeights) {
  const std::uint32_t H = s.m_nUnits;
  const std::uint32_t N = s.m_nInputs;
  Require(s.m_nOutputs == 1, "the Jacobian rows are laid out for one output");
  RequireSize(s.m_pInputs, s.m_nPatterns, N, "m_pInputs");
  RequireSize(s.m_pTargets, s.m_nPatterns, 1, "m_pTargets");
  RequireSize(s.m_pInWeights, H, N, "m_pInWeights");
  RequireSize(s.m_pCenters, H, N, "m_pCenters");
  RequireSize(s.m_pWidths, H, 1, "m_pWidths");
  RequireSize(s.m_pOutWeights, std::uint64_t{H} + 1, 1, "m_pOutWeights");
  const std::optional<CParamLayout> layout = ParamLayout(withInWeights, H, N, 1);
  if (!layout) return false;
  constexpr std::size_t kLine = 8;  // doubles per cache line
  // The spare line after each list, and the one before the first, keep the lists off each other's
  // cache lines. With H = 10 and N = 3 the block is 8 + 38 + 2 * 18 = 82 doubles.
  const std::size_t differences = std::size_t{H} * N + kLine;
  const std::size_t lists = std::size_t{H} + kLine;
  if (!m_scratch.Allocate(kLine + differences + 2 * lists)) return false;
  m_differences = m_scratch.Data() + kLine;
  m_distances = m_differences + differences;
  m_activations = m_distances + lists;
  // Only the address is kept, so the state must outlive the Build calls, and a change of H or N
  // needs a new Prepare.
  m_state = &s;
  m_withInWeights = withInWeights;
  m_length = layout->count;
  m_inWeightsAt = layout->inWeights;
  m_centersAt = layout->centers;
  return true;
}

// Writes to the object's scratch lists, so concurrent calls need separate objects. The row must
// have room for the layout's whole count.
double CJacobianRow::Build(std::uint32_t p, double* __restrict row) {
  const CSharedState& s = *m_state;
  const std::size_t H = s.m_nUnits;
  const std::size_t N = s.m_nInputs;
  const double* __restrict x = s.m_pInputs.Data() + p * N;
  const double* __restrict v = s.m_pInWeights.Data();
  const double* __restrict c = s.m_pCenters.Data();
  const double* __restrict sigma = s.m_pWidths.Data();
  const double* __restrict w = s.m_pOutWeights.Data();
  double* __restrict diff = m_differences;
  double* __restrict dist = m_distances;
  double* __restrict phi = m_activations;

  double y = w[0];
  for (std::size_t h = 0; h < H; ++h) {
    double D = 0.0;
    for (std::size_t n = 0; n < N; ++n) {
      const double d = v[h * N + n] * x[n] - c[h * N + n];
      diff[h * N + n] = d;
      D += d * d;
    }
    dist[h] = D;
    phi[h] = std::exp(-D / sigma[h]);
    y += w[h + 1] * phi[h];
  }

  // The error is t - y, so the bias derivative is -1 and the others carry the opposite sign of the
  // output's. With H = 2, weights take places 1 and 2, widths 3 and 4.
  row[0] = -1.0;
  for (std::size_t h = 0; h < H; ++h) {
    row[1 + h] = -phi[h];
    row[H + 1 + h] = -w[h + 1] * phi[h] * dist[h] / (sigma[h] * sigma[h]);
  }
  if (m_withInWeights) {
    double* __restrict rowV = row + m_inWeightsAt;
    for (std::size_t h = 0; h < H; ++h) {
      for (std::size_t n = 0; n < N; ++n) {
        // Positive because two minus signs cancel: one from t - y, one from the exponent.
        rowV[h * N + n] = 2.0 * w[h + 1] * phi[h] * diff[h * N + n] * x[n] / sigma[h];
      }
    }
  }
  double* __restrict rowC = row + m_centersAt;
  for (std::size_t h = 0; h < H; ++h) {
    for (std::size_t n = 0; n < N; ++n) {
      // The difference falls as the center grows, which turns the sign back to negative and leaves
      // out the factor x.
      rowC[h * N + n] = -2.0 * w[h + 1] * phi[h] * diff[h * N + n] / sigma[h];
    }
  }
  return s.m_pTargets.Data()[p] - y;
}
