#pragma once
// Sizing of the network: the eight arrays (four live, four initial-value copies) for a given
// unit count, replaced all at once or not at all. A network's values are bounded so that
// drawing, training and the copies stay within reach of an ordinary machine.

#include <cstdint>

#include "model/SharedState.h"

namespace quorvane {

// The most values one copy of the network may hold (H x N input weights, (H + 1) x O output
// weights, H widths and H x N centers): 16777216, that is 128 MiB per copy.
constexpr std::uint64_t kMaxNetworkValues = std::uint64_t{1} << 24;

// Whether a network of units units over inputs inputs and outputs outputs stays within
// kMaxNetworkValues; safe for any counts.
bool NetworkFits(std::uint64_t units, std::uint32_t inputs, std::uint32_t outputs);

// Replaces the eight network arrays by zeroed ones for units units (N = m_nInputs, O =
// m_nOutputs) and sets m_nUnits. When the network does not fit or memory runs out, shows a
// message and leaves m_nUnits and every array as they were.
bool ReplaceNetworkArrays(CSharedState& state, std::uint64_t units);

// Whether the four network arrays hold exactly H units over the data set's N inputs and one
// output. A data set loaded after the network was made may have another N, and the network
// must then not be evaluated on it.
bool NetworkMatchesDataSet(const CSharedState& state);

}  // namespace quorvane
