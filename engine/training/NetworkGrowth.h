#pragma once
// How the Error Correction Algorithm builds its network: from no units with a bias of 1.0, one
// unit at a time, centred on the inputs of the pattern the network fits worst, with input
// weights, output weight and width 1.0. The network arrays are replaced whole at each step.

#include <cstdint>

#include "model/SharedState.h"

namespace quorvane {

// No units, bias 1.0, m_pOutputs P zeros. False when an array cannot be allocated.
bool ClearNetwork(CSharedState& s);
// Index of the largest |t(p) - y(p)| from m_pOutputs; of equal errors the lowest index. With
// weights only the patterns of a weight above 0 compete (pattern 0 when none has one).
std::uint32_t FindMaxErrorPattern(const CSharedState& s);
// One more unit at the worst pattern; H grows by one. False (network unchanged) when the larger
// arrays cannot be allocated.
bool AddUnit(CSharedState& s);

}  // namespace quorvane
