/*
 * Sizes a network for the shared state and later tells whether it still suits the loaded data.
 * ReplaceNetworkArrays asks NetworkFits first, allocates every block into locals and only then
 * moves them into the state, so nothing after the first move can fail. NetworkMatchesDataSet
 * compares the sizes stored that way with the state's current counts.
 */
#include "model/NetworkArrays.h"

#include "platform/ErrorMessages.h"
#include "resources/MessageTexts.h"

namespace quorvane {

bool NetworkFits(std::uint64_t units, std::uint32_t inputs, std::uint32_t outputs) {
  // Bounding the units first keeps every product below 2^58.
  if (units > kMaxNetworkValues) return false;
  // For 3 units, 2 inputs and 1 output this is 3 * 5 + 4 * 1 = 19.
  const std::uint64_t values = units * (2 * std::uint64_t{inputs} + 1) + (units + 1) * outputs;
  return values <= kMaxNetworkValues;
}

bool ReplaceNetworkArrays(CSharedState& s, std::uint64_t units) {
  bool fits = NetworkFits(units, s.m_nInputs, s.m_nOutputs);
  // The new arrays are built aside, so that a failure leaves the current network whole.
  COwnedArray inWeights, outWeights, widths, centers;
  COwnedArray inWeightsInit, outWeightsInit, widthsInit, centersInit;
  if (fits) {
    // These products are formed only once the total is known to be within the bound, so the casts
    // lose nothing.
    const auto perUnit = static_cast<std::size_t>(units * s.m_nInputs);
    const auto outCount = static_cast<std::size_t>((units + 1) * s.m_nOutputs);
    const auto widthCount = static_cast<std::size_t>(units);
    fits = inWeights.Allocate(perUnit) && outWeights.Allocate(outCount) &&
           widths.Allocate(widthCount) && centers.Allocate(perUnit) &&
           inWeightsInit.Allocate(perUnit) && outWeightsInit.Allocate(outCount) &&
           widthsInit.Allocate(widthCount) && centersInit.Allocate(perUnit);
  }
  if (!fits) {
    ShowError(NetworkTooLargeText(units, kMaxNetworkValues));
    return false;
  }
  s.m_pInWeights = std::move(inWeights);
  s.m_pOutWeights = std::move(outWeights);
  s.m_pWidths = std::move(widths);
  s.m_pCenters = std::move(centers);
  s.m_pInWeightsInit = std::move(inWeightsInit);
  s.m_pOutWeightsInit = std::move(outWeightsInit);
  s.m_pWidthsInit = std::move(widthsInit);
  s.m_pCentersInit = std::move(centersInit);
  s.m_nUnits = static_cast<std::uint32_t>(units);
  return true;
}

bool NetworkMatchesDataSet(const CSharedState& s) {
  const std::uint64_t perUnit = std::uint64_t{s.m_nUnits} * s.m_nInputs;
  // With zero units the sizes are 0, 0, 0 and 1 whatever N is, so such a network matches for every
  // N above 0.
  return s.m_nInputs > 0 && s.m_nOutputs == 1 && !s.m_pInWeights.IsNull() &&
         s.m_pInWeights.Size() == perUnit && s.m_pCenters.Size() == perUnit &&
         s.m_pWidths.Size() == s.m_nUnits && s.m_pOutWeights.Size() == s.m_nUnits + 1ull;
}

}  // namespace quorvane
