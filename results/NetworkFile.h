#pragma once
// A network written as a parameter file: the four value lines a results block writes (input
// weights, output weights with the bias first, centers, widths), which Load From File reads
// back. A network without units has no such file: its first line would hold no number.

#include <span>
#include <string>

namespace quorvane {

// The four arrays of H units over N inputs, in storage order.
struct CNetworkFileValues {
  std::span<const double> inWeights;   // H x N
  std::span<const double> outWeights;  // H + 1
  std::span<const double> centers;     // H x N
  std::span<const double> widths;      // H
};

// Writes the file at path, replacing one that is there: 0, or the system's error number. A file
// is replaced through a hidden draft beside it renamed over it, so a failed write leaves the
// earlier file whole; a FIFO or device is written in place (one that no one reads is refused at
// once, ENXIO).
int WriteNetworkFile(const CNetworkFileValues& network, const std::string& path);

}  // namespace quorvane
