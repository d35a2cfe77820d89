/*
 * Converts the network between its separate weight, width and center arrays and one flat vector of
 * doubles. Packing and unpacking both derive block offsets from the current counts and algorithm
 * through the same layout function, so the two directions agree as long as those settings stay
 * unchanged in between. Array sizes are checked before any copy.
 */
#include "engine/ParamVector.h"

#include <algorithm>
#include <limits>

#include "engine/Algorithms.h"
#include "engine/Preconditions.h"

namespace {

// The unit count is widened before adding the bias row, so the sum cannot wrap at 4294967295.
void RequireNetworkArrays(const CSharedState& s) {
  RequireSize(s.m_pOutWeights, std::uint64_t{s.m_nUnits} + 1, s.m_nOutputs, "m_pOutWeights");
  RequireSize(s.m_pWidths, s.m_nUnits, 1, "m_pWidths");
  RequireSize(s.m_pInWeights, s.m_nUnits, s.m_nInputs, "m_pInWeights");
  RequireSize(s.m_pCenters, s.m_nUnits, s.m_nInputs, "m_pCenters");
}

std::optional<CParamLayout> LayoutOf(const CSharedState& s) {
  return ParamLayout(AlgorithmAt(s.m_nAlgorithm).trainsInputWeights, s.m_nUnits, s.m_nInputs,
                     s.m_nOutputs);
}

}  // namespace

std::optional<CParamLayout> ParamLayout(bool withInWeights, std::uint32_t units,
                                        std::uint32_t inputs, std::uint32_t outputs) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // Each product of two 32-bit counts fits in 64 bits; once every block is known to fit in 32
  // bits, the sums below cannot overflow either.
  const std::uint64_t outWeights = (std::uint64_t{units} + 1) * outputs;
  const std::uint64_t perBlock = std::uint64_t{units} * inputs;
  if (outWeights > kMax || perBlock > kMax) return std::nullopt;
  CParamLayout layout;
  layout.hasInWeights = withInWeights;
  layout.widths = static_cast<std::uint32_t>(outWeights);
  // With 3 units, 2 inputs and 1 output, widths start at 4 and input weights at 7; centers then
  // start at 13 and the length is 19. Without input weights, centers start at 7 too and the length
  // is 13.
  const std::uint64_t inWeights = outWeights + units;
  const std::uint64_t centers = inWeights + (withInWeights ? perBlock : 0);
  const std::uint64_t count = centers + perBlock;
  if (count > kMax) return std::nullopt;
  layout.inWeights = static_cast<std::uint32_t>(inWeights);
  layout.centers = static_cast<std::uint32_t>(centers);
  layout.count = static_cast<std::uint32_t>(count);
  return layout;
}

bool PackParams(CSharedState& s) {
  // Cleared before the layout is tried, so the early return below already leaves the empty state.
  s.m_pParams.Release();
  s.m_pParamsSaved.Release();
  s.m_nParams = 0;
  const std::optional<CParamLayout> fits = LayoutOf(s);
  if (!fits) return false;
  RequireNetworkArrays(s);
  const CParamLayout& layout = *fits;
  if (!s.m_pParams.Allocate(layout.count) || !s.m_pParamsSaved.Allocate(layout.count)) {
    s.m_pParams.Release();
    s.m_pParamsSaved.Release();
    return false;
  }
  s.m_nParams = layout.count;
  const std::size_t units = s.m_nUnits;
  const std::size_t perBlock = units * s.m_nInputs;
  double* params = s.m_pParams.Data();
  // The output weights start at 0, so the offset of the widths is also their length.
  std::copy_n(s.m_pOutWeights.Data(), layout.widths, params);
  std::copy_n(s.m_pWidths.Data(), units, params + layout.widths);
  if (layout.hasInWeights) std::copy_n(s.m_pInWeights.Data(), perBlock, params + layout.inWeights);
  std::copy_n(s.m_pCenters.Data(), perBlock, params + layout.centers);
  return true;
}

void UnpackParams(CSharedState& s) {
  const std::optional<CParamLayout> fits = LayoutOf(s);
  // The layout is recomputed, not remembered, so a changed length is caught before any array is
  // written.
  Require(fits && fits->count == s.m_nParams, "m_pParams was packed for another network");
  RequireSize(s.m_pParams, s.m_nParams, 1, "m_pParams");
  RequireNetworkArrays(s);
  const CParamLayout& layout = *fits;
  const std::size_t units = s.m_nUnits;
  const std::size_t perBlock = units * s.m_nInputs;
  const double* params = s.m_pParams.Data();
  std::copy_n(params, layout.widths, s.m_pOutWeights.Data());
  std::copy_n(params + layout.widths, units, s.m_pWidths.Data());
  // Without this block its offset equals that of the centers, so an unconditional copy would put
  // centers into the input weights.
  if (layout.hasInWeights) std::copy_n(params + layout.inWeights, perBlock, s.m_pInWeights.Data());
  std::copy_n(params + layout.centers, perBlock, s.m_pCenters.Data());
}
