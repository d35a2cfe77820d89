#pragma once
// A network as the Python package holds it, apart from any window: H units over N inputs and
// its four arrays in storage order. The operations check the arrays' lengths against H and N
// first, so no kernel ever sees a mismatch.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/SharedState.h"

namespace quorvane {

struct CNetworkValues {
  std::uint32_t inputs = 0;        // N
  std::uint32_t units = 0;         // H
  std::vector<double> inWeights;   // H x N, unit by unit
  std::vector<double> outWeights;  // H + 1, the bias first
  std::vector<double> centers;     // H x N, unit by unit
  std::vector<double> widths;      // H
};

// Throws std::invalid_argument, naming the array, unless N >= 1 and the lengths fit H and N.
void CheckNetworkValues(const CNetworkValues& network);

// The outputs of the checked network for count patterns of N inputs each, row by row.
void ComputeNetworkOutputs(const CNetworkValues& network, const double* inputs, std::size_t count,
                           double* outputs);

// The state's network (its live arrays) for its H and N.
CNetworkValues NetworkOfState(const CSharedState& state);

// Replaces the state's eight network arrays by the checked network, as Load From File does: the
// live arrays and the initial-value copies alike. Throws CNoMemory, with the window's text, when
// they cannot be had.
void InstallNetwork(CSharedState& state, const CNetworkValues& network);

// Reads the parameter file at path for a data set of N inputs with Load From File's reader.
// Throws CFileRefusal when the file cannot be read and std::invalid_argument with the reader's
// message when its lines do not make a network of N inputs, or when the path holds a NUL.
CNetworkValues ReadNetworkFile(const std::string& path, std::uint32_t inputs);

// Writes the checked network as a parameter file: its four value lines as a results block
// writes them. A network without units is refused with std::invalid_argument (its first line
// would hold no number and would not read back), as is a path holding a NUL; a file that cannot
// be written throws CFileRefusal.
void WriteNetworkFile(const CNetworkValues& network, const std::string& path);

}  // namespace quorvane
