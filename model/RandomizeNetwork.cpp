/*
 * Fills a network's weights, widths and centers from one generator, so the order of the steps
 * decides which draw lands where. The three rows go first, then the centers, taken from the input
 * range or copied from drawn patterns. Each value is stored twice, in the live array and in its
 * initial copy, so both start out equal.
 */
#include "model/RandomizeNetwork.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/Host.h"

namespace quorvane {

namespace {

// Fills the live array and its copy with the fixed value, or with draws between the bounds.
void FillRow(COwnedArray& live, COwnedArray& initial, int mode, double fixed, double lo, double hi,
             CRandom15& random) {
  for (std::size_t k = 0; k < live.Size(); ++k) {
    // Mode 1 leaves the generator untouched, so the rows after a fixed one get the draws it would
    // have used.
    const double value = mode == 1 ? fixed : DrawBetween(random.Next(), lo, hi);
    live[k] = value;
    initial[k] = value;
  }
}

void CopyPatternToCenter(CSharedState& s, std::size_t pattern, std::size_t unit) {
  const std::size_t n = s.m_nInputs;
  for (std::size_t i = 0; i < n; ++i) {
    const double value = s.m_pInputs[pattern * n + i];
    s.m_pCenters[unit * n + i] = value;
    s.m_pCentersInit[unit * n + i] = value;
  }
}

void CentersFromInputRange(CSharedState& s, CRandom15& random) {
  const std::size_t n = s.m_nInputs;
  std::vector<double> low(n), high(n);
  // The bounds start from pattern 0, so at least one pattern must be loaded. An input with the
  // same value in every pattern gives low = high, and its centers all get that value.
  for (std::size_t i = 0; i < n; ++i) low[i] = high[i] = s.m_pInputs[i];
  for (std::size_t p = 1; p < s.m_nPatterns; ++p)
    for (std::size_t i = 0; i < n; ++i) {
      low[i] = std::min(low[i], s.m_pInputs[p * n + i]);
      high[i] = std::max(high[i], s.m_pInputs[p * n + i]);
    }
  for (std::size_t h = 0; h < s.m_nUnits; ++h)
    for (std::size_t i = 0; i < n; ++i) {
      const double value = DrawBetween(random.Next(), low[i], high[i]);
      s.m_pCenters[h * n + i] = value;
      s.m_pCentersInit[h * n + i] = value;
    }
}

void CentersWithRepetition(CSharedState& s, CRandom15& random) {
  // The remainder turns a draw into a pattern: with 10 patterns, draw 32767 picks pattern 7.
  // Patterns from index 32768 on are out of a draw's reach.
  for (std::size_t h = 0; h < s.m_nUnits; ++h)
    CopyPatternToCenter(s, static_cast<std::size_t>(random.Next()) % s.m_nPatterns, h);
}

// A drawn pattern that is already a center is drawn again. Marking the chosen patterns gives
// the same draws as scanning the list of chosen ones, in constant time per draw.
void CentersWithoutRepetition(CSharedState& s, CRandom15& random) {
  // A remainder is below both P and 32768, so the marks need no more entries than the smaller of
  // the two.
  const std::size_t drawable =
      std::min<std::size_t>(s.m_nPatterns, static_cast<std::size_t>(CRandom15::kMax) + 1);
  std::vector<bool> chosen(drawable, false);
  for (std::size_t h = 0; h < s.m_nUnits; ++h) {
    std::size_t p = 0;
    // This ends only while an unmarked pattern is left, hence the limit on the number of units.
    do {
      p = static_cast<std::size_t>(random.Next()) % s.m_nPatterns;
    } while (chosen[p]);
    chosen[p] = true;
    CopyPatternToCenter(s, p, h);
  }
}

}  // namespace

// Draw 12345 between -1 and 1 gives 2345 x 0.0001 x 2 - 1 = -0.531.
double DrawBetween(int r, double lo, double hi) { return (r % 10000) * 0.0001 * (hi - lo) + lo; }

void RandomizeNetwork(CSharedState& s) {
  CRandom15 random(Host().GeneratorSeed());
  RandomizeNetwork(s, random);
}

void RandomizeNetwork(CSharedState& s, CRandom15& random) {
  const CNetworkSetup& d = s.m_networkSetup;
  // Matched by index with the setup's rows, which must therefore keep this order and number at
  // most three.
  COwnedArray* live[3] = {&s.m_pInWeights, &s.m_pOutWeights, &s.m_pWidths};
  COwnedArray* initial[3] = {&s.m_pInWeightsInit, &s.m_pOutWeightsInit, &s.m_pWidthsInit};
  for (std::size_t i = 0; i < d.rows.size(); ++i) {
    const CDrawRowSetup& row = d.rows[i];
    FillRow(*live[i], *initial[i], row.mode, row.fixed, row.low, row.high, random);
  }
  // With no units there may be no patterns either, and the range scan would read pattern 0.
  if (s.m_nUnits == 0) return;
  switch (d.centerMode) {
    case 0:
      CentersFromInputRange(s, random);
      break;
    case 1:
      CentersWithRepetition(s, random);
      break;
    default:
      CentersWithoutRepetition(s, random);
      break;
  }
}

}  // namespace quorvane
