#pragma once
// How Initialization makes a network for the gradient methods: drawn with the settings of its
// three rows (input weights, output weights, widths, in that order), its centers mode and its
// unit count, or read from a parameter file. A plain value in the shared state: the training
// run draws every trial's network from it, the Initialization dialog edits it, and a front end
// without the dialog fills it itself and asks the dialog's checks of it.

#include <array>
#include <cstdint>

namespace quorvane {

struct CDrawRowSetup {
  int mode = 1;  // 0 drawn between the bounds, 1 fixed
  double low = 0.5;
  double high = 1.0;
  double fixed = 1.0;
};

struct CNetworkSetup {
  std::array<CDrawRowSetup, 3> rows{};
  int centerMode = 2;  // 0 input range, 1 inputs with repetition, 2 without
  std::uint32_t units = 1;
  int fromFile = 0;  // 1: the network comes from a parameter file
};

// How the parameter summary names each row, in the rows' order.
inline constexpr const char* kDrawRowSummaryNames[3] = {"Input Weight", "Output Weight", "Width"};

// The message of the first check of Initialization's OK that a drawn network's settings fail
// for a data set of the given patterns, or null.
const char* FirstFailedCheck(const CNetworkSetup& setup, std::uint32_t patterns);

// The most units that centers without repetition can reach: draws lie in 0..32767, so only
// the first 32768 patterns can ever be chosen.
constexpr std::uint32_t kMaxUniqueCenters = 32768;

}  // namespace quorvane
