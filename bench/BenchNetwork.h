#pragma once
// Reproducible networks of the benchmarked sizes: P patterns of N inputs, one output, H units,
// packed for the layout without or with input weights so that m_nParams is the builders' M.

#include <cstdint>

#include "model/SharedState.h"

namespace quorvane {

// Returns false when the arrays cannot be allocated.
bool MakeBenchNetwork(CSharedState& s, std::uint32_t P, std::uint32_t N, std::uint32_t H,
                      bool withInWeights);

}  // namespace quorvane
