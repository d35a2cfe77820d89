/*
 * Carries a network between plain vectors, the program's shared state and parameter files, and
 * evaluates it on rows of patterns. Reading fills a temporary shared state through the program's
 * own reader and copies its live arrays out; installing goes the other way, replacing the state's
 * arrays and then filling them. CheckNetworkValues has to run before evaluating, installing or
 * writing, because those steps do not compare the array lengths with the unit and input counts
 * themselves.
 */
#include "python/src/NetworkValues.h"

#include <algorithm>
#include <stdexcept>

#include "engine/kernels/Evaluation.h"
#include "model/NetworkArrays.h"
#include "model/ParameterFile.h"
#include "python/src/CallerHost.h"
#include "python/src/Refusals.h"
#include "results/FileWriting.h"
#include "results/NetworkFile.h"

namespace quorvane {

namespace {

void CheckLength(const std::vector<double>& values, std::uint64_t expected, const char* name,
                 const char* shape) {
  if (values.size() != expected)
    throw std::invalid_argument(std::string(name) + " holds " + std::to_string(values.size()) +
                                " values where a network of this size has " + shape + " = " +
                                std::to_string(expected));
}

// A path is handed to the system as a C string, which would end at an embedded NUL and name
// another file; refused in the words of Python's open().
void CheckPath(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw std::invalid_argument("embedded null byte");
}

CNetworkView ViewOf(const CNetworkValues& n) {
  return {n.units, n.inputs, 1, n.inWeights, n.outWeights, n.widths, n.centers};
}

// A null array gives an empty vector; otherwise the array must hold at least count values.
std::vector<double> Copy(const COwnedArray& array, std::size_t count) {
  const double* values = array.Data();
  return values ? std::vector<double>(values, values + count) : std::vector<double>();
}

// Both arrays must already have room for all the values, which is why InstallNetwork replaces them
// first.
void CopyInto(const std::vector<double>& values, COwnedArray& live, COwnedArray& initial) {
  std::copy(values.begin(), values.end(), live.Data());
  std::copy(values.begin(), values.end(), initial.Data());
}

}  // namespace

void CheckNetworkValues(const CNetworkValues& n) {
  if (n.inputs == 0) throw std::invalid_argument("a network needs at least one input");
  // Widened before multiplying: 70000 units with 70000 inputs need 4900000000 values, which 32
  // bits would wrap to 605032704.
  const std::uint64_t perUnit = std::uint64_t{n.units} * n.inputs;
  CheckLength(n.inWeights, perUnit, "in_weights", "n_units x n_inputs");
  // The extra entry is the bias, so a network without units still needs one output weight.
  CheckLength(n.outWeights, n.units + std::uint64_t{1}, "out_weights", "n_units + 1");
  CheckLength(n.centers, perUnit, "centers", "n_units x n_inputs");
  CheckLength(n.widths, n.units, "widths", "n_units");
}

void ComputeNetworkOutputs(const CNetworkValues& network, const double* inputs, std::size_t count,
                           double* outputs) {
  const CNetworkView view = ViewOf(network);
  // Patterns lie end to end: with 3 inputs, pattern 2 starts at index 6.
  for (std::size_t p = 0; p < count; ++p)
    outputs[p] = NetworkOutput(view, inputs + p * network.inputs);
}

CNetworkValues NetworkOfState(const CSharedState& s) {
  const std::size_t perUnit = std::size_t{s.m_nUnits} * s.m_nInputs;
  return {s.m_nInputs,
          s.m_nUnits,
          Copy(s.m_pInWeights, perUnit),
          Copy(s.m_pOutWeights, s.m_nUnits + std::size_t{1}),
          Copy(s.m_pCenters, perUnit),
          Copy(s.m_pWidths, s.m_nUnits)};
}

void InstallNetwork(CSharedState& s, const CNetworkValues& network) {
  // Tested before anything is replaced, so a mismatch leaves the state's old network in place.
  if (network.inputs != s.m_nInputs)
    throw std::invalid_argument("the network has " + std::to_string(network.inputs) +
                                " inputs where the data have " + std::to_string(s.m_nInputs));
  // Has to exist before the replacement, since the text of a failure is read back from it.
  const CCallerScope scope;
  if (!ReplaceNetworkArrays(s, network.units)) throw CNoMemory(scope.LastMessage());
  CopyInto(network.inWeights, s.m_pInWeights, s.m_pInWeightsInit);
  CopyInto(network.outWeights, s.m_pOutWeights, s.m_pOutWeightsInit);
  CopyInto(network.centers, s.m_pCenters, s.m_pCentersInit);
  CopyInto(network.widths, s.m_pWidths, s.m_pWidthsInit);
}

CNetworkValues ReadNetworkFile(const std::string& path, std::uint32_t inputs) {
  CheckPath(path);
  if (inputs == 0) throw std::invalid_argument("n_inputs must be at least 1");
  CSharedState s;
  s.m_nInputs = inputs;
  s.m_nOutputs = 1;
  const CCallerScope scope(path);
  // Only Read returns a network. The open failure gets the path appended, and Cancelled falls out
  // of the switch to the logic_error below.
  switch (ReadParameterFile(s)) {
    case ParameterFileOutcome::Read:
      return NetworkOfState(s);
    case ParameterFileOutcome::CannotOpen:
      throw CFileRefusal(scope.LastMessage() + ": " + path);
    case ParameterFileOutcome::Refused:
      throw std::invalid_argument(scope.LastMessage());
    case ParameterFileOutcome::Cancelled:
      break;
  }
  throw std::logic_error("the parameter file chooser was not answered");
}

void WriteNetworkFile(const CNetworkValues& n, const std::string& path) {
  CheckPath(path);
  if (n.units == 0)
    throw std::invalid_argument(
        "a network without units has no parameter file: its first line would hold no number");
  // The braced list of four arrays selects the overload that takes only arrays, not this function,
  // whose first parameter begins with two integers. A nonzero result is the code that SystemReason
  // turns into text.
  const int failure =
      quorvane::WriteNetworkFile({n.inWeights, n.outWeights, n.centers, n.widths}, path);
  if (failure != 0)
    throw CFileRefusal("Writing the parameter file failed: " + path + ": " + SystemReason(failure));
}

}  // namespace quorvane
