/*
 * Copies the nine network arrays and the unit count between the shared state and a snapshot. Both
 * directions walk the same table of pairs, so an array entered there is saved and restored alike.
 * A null array becomes an empty optional, which restoring turns back into a released array.
 */
#include "engine/training/RunSnapshot.h"

#include <array>
#include <cstring>
#include <utility>

namespace quorvane {

namespace {

// The array's name paired with its place in the snapshot.
template <typename State, typename Snapshot>
auto Arrays(State& s, Snapshot& snapshot) {
  using Array = decltype(&s.m_pInWeights);
  using Saved = decltype(&snapshot.inWeights);
  // Constness follows the arguments: saving passes a const state, restoring a const snapshot.
  return std::array<std::pair<Array, Saved>, 9>{{
      {&s.m_pInWeights, &snapshot.inWeights},
      {&s.m_pOutWeights, &snapshot.outWeights},
      {&s.m_pWidths, &snapshot.widths},
      {&s.m_pCenters, &snapshot.centers},
      {&s.m_pInWeightsInit, &snapshot.inWeightsInit},
      {&s.m_pOutWeightsInit, &snapshot.outWeightsInit},
      {&s.m_pWidthsInit, &snapshot.widthsInit},
      {&s.m_pCentersInit, &snapshot.centersInit},
      {&s.m_pOutputs, &snapshot.outputs},
  }};
}

}  // namespace

void SnapshotNetwork(const CSharedState& s, CRunSnapshot& snapshot) {
  snapshot.units = s.m_nUnits;
  for (const auto& [array, saved] : Arrays(s, snapshot)) {
    if (array->IsNull())
      saved->reset();
    else
      saved->emplace(array->Data(), array->Data() + array->Size());
  }
}

bool RestoreNetwork(const CRunSnapshot& snapshot, CSharedState& s) {
  for (const auto& [array, saved] : Arrays(s, snapshot)) {
    if (!*saved) {
      array->Release();
      continue;
    }
    // On false the arrays before this one are already replaced, while m_nUnits still has its old
    // value.
    if (!array->Allocate((*saved)->size())) return false;
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!(*saved)->empty())
      std::memcpy(array->Data(), (*saved)->data(), (*saved)->size() * sizeof(double));
  }
  s.m_nUnits = snapshot.units;
  return true;
}

}  // namespace quorvane
