/*
 * Builds up a network by replacing its parameter arrays whole, never by writing past their ends.
 * ClearNetwork leaves one row of bias weights and no units; each AddUnit then appends one unit's
 * values behind those already there. AddUnit picks the new centre through FindMaxErrorPattern,
 * which reads m_pOutputs, so the outputs must belong to the current network before a unit is
 * added.
 */
#include "engine/training/NetworkGrowth.h"

#include <cmath>
#include <cstring>

namespace quorvane {

bool ClearNetwork(CSharedState& s) {
  s.m_nUnits = 0;
  bool ok = s.m_pInWeights.Allocate(0) && s.m_pWidths.Allocate(0) && s.m_pCenters.Allocate(0) &&
            s.m_pOutWeights.Allocate(s.m_nOutputs) && s.m_pOutputs.Allocate(s.m_nPatterns);
  if (!ok) return false;
  for (std::size_t i = 0; i < s.m_pOutWeights.Size(); ++i) s.m_pOutWeights[i] = 1.0;
  return true;
}

std::uint32_t FindMaxErrorPattern(const CSharedState& s) {
  // A weight counts as repeating the pattern, which leaves the worst one where it was; weight
  // 0 drops it.
  const bool weighted = !s.m_pWeights.IsNull();
  auto counts = [&](std::uint32_t p) { return !weighted || s.m_pWeights[p] != 0.0; };
  std::uint32_t worst = 0;
  while (worst < s.m_nPatterns && !counts(worst)) ++worst;
  if (worst == s.m_nPatterns) return 0;
  // The first pattern that counts sets the mark, so a dropped pattern's error never becomes the
  // one to beat.
  double largest = std::fabs(s.m_pTargets[worst] - s.m_pOutputs[worst]);
  for (std::uint32_t p = worst + 1; p < s.m_nPatterns; ++p) {
    if (!counts(p)) continue;
    const double error = std::fabs(s.m_pTargets[p] - s.m_pOutputs[p]);
    // Strictly greater keeps the lowest index on a tie: errors 0.2, 0.5, 0.5 give pattern 1.
    if (error > largest) {
      largest = error;
      worst = p;
    }
  }
  return worst;
}

namespace {

// old values followed by extra, as a new array; false when it cannot be allocated.
bool Grown(const COwnedArray& old, std::size_t oldCount, std::size_t extra, COwnedArray& out) {
  if (!out.Allocate(oldCount + extra)) return false;
  if (oldCount) std::memcpy(out.Data(), old.Data(), oldCount * sizeof(double));
  return true;
}

}  // namespace

bool AddUnit(CSharedState& s) {
  const std::size_t n = s.m_nInputs;
  const std::size_t h = s.m_nUnits;
  const std::size_t o = s.m_nOutputs;
  const std::uint32_t worst = FindMaxErrorPattern(s);
  COwnedArray inWeights, outWeights, widths, centers;
  // All four arrays grow into locals before the state is touched, so a failed allocation loses
  // nothing. The output weights have h + 1 old rows because the bias row comes first.
  if (!Grown(s.m_pInWeights, h * n, n, inWeights) ||
      !Grown(s.m_pOutWeights, (h + 1) * o, o, outWeights) || !Grown(s.m_pWidths, h, 1, widths) ||
      !Grown(s.m_pCenters, h * n, n, centers))
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    // The unit's row starts after the h old ones: with h = 2 and n = 3 it fills elements 6 to 8.
    inWeights[h * n + i] = 1.0;
    centers[h * n + i] = s.m_pInputs[static_cast<std::size_t>(worst) * n + i];
  }
  for (std::size_t i = 0; i < o; ++i) outWeights[(h + 1) * o + i] = 1.0;
  widths[h] = 1.0;
  s.m_pInWeights = std::move(inWeights);
  s.m_pOutWeights = std::move(outWeights);
  s.m_pWidths = std::move(widths);
  s.m_pCenters = std::move(centers);
  // The count rises only once every array has its row for the new unit.
  s.m_nUnits = static_cast<std::uint32_t>(h + 1);
  return true;
}

}  // namespace quorvane
