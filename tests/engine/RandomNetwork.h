#pragma once
// Test networks: a shared state with P patterns of N inputs, one output and H units, either
// zeroed for a test to fill or drawn from a fixed seed with widths kept away from zero.

#include <cstdint>

#include "model/SharedState.h"

namespace quorvane {

// Allocates the data set and network arrays for P, N and H (all zero) and sets the counts.
void AllocateNetwork(CSharedState& s, std::uint32_t P, std::uint32_t N, std::uint32_t H);

// AllocateNetwork, then reproducible values: inputs and centers in [-1, 1], input weights in
// [0.5, 1.5], widths in [0.5, 2], output weights and targets in [-1, 1].
void FillRandomNetwork(CSharedState& s, std::uint32_t P, std::uint32_t N, std::uint32_t H,
                       std::uint32_t seed);

}  // namespace quorvane
