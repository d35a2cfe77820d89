#pragma once
// The layout of one line of Verification's output, known here and nowhere else: the pattern's
// inputs, then its desired output, the network's output and the desired output minus the
// network's output, each "%.6f" followed by a tab, then CR LF, so that a line ends with a tab
// before its CR LF. The writer formats every line with OutputLine, the grid dialogs' space
// check takes its floor from ShortestOutputLineBytes, and the tests read lines back by
// COutputLineLayout.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

struct COutputLineLayout {
  static constexpr int kDecimals = 6;      // every field is "%.6f"
  static constexpr char kFieldEnd = '\t';  // after every field, the last one included
  static constexpr std::string_view kLineEnd = "\r\n";
  // The fields after the inputs, in their order.
  enum AfterInputs : std::uint32_t { kDesired, kNetwork, kDifference, kFieldsAfterInputs };

  // The fields of a line of a pattern with the given number of inputs.
  static constexpr std::uint64_t Fields(std::uint32_t inputs) {
    return std::uint64_t{inputs} + kFieldsAfterInputs;
  }
};

// The line of a pattern with n inputs, its desired output and the network's output for it.
std::string OutputLine(const double* inputs, std::uint32_t n, double target, double output);

// The fewest bytes a line of a pattern with the given number of inputs takes when its values
// are finite numbers: every field at least as long as zero's "0.000000", and its tab, then the
// line end. (A value that is not a finite number, "nan" or "inf", is written shorter.)
std::uint64_t ShortestOutputLineBytes(std::uint32_t inputs);

}  // namespace quorvane
