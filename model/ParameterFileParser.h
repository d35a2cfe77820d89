#pragma once
// The parameter file's format, read without any window: four number lines (model/NumberText.h)
// holding a network over N inputs: input weights unit by unit, output weights with the bias
// first, centers unit by unit, widths. The first line fixes the unit count H as its number of
// values over N; the others must hold H + 1, N x H and H values. Lines without a number
// character are skipped, a missing line has no values, and lines after the fourth are ignored.
// A network must be finite: a value that overflows, and "nan" or "inf" as printf writes them
// (words the number characters do not see), anywhere up to the end of the fourth line, refuse
// the file. The parse has two steps, so that the values go straight into arrays made for H: the
// unit count, then the values. The text is the file's bytes as ReadTextFile gives them.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quorvane {

enum class ParameterFileRefusal {
  NoInputs,         // N = 0: a unit has no size
  NotFinite,        // a value is nan or infinite, or the words for them stand among the lines
  PartialUnit,      // line 1 holds a whole unit or more and then part of one
  OutWeightsCount,  // line 2 does not hold H + 1 values
  CentersCount,     // line 3 does not hold N x H values
  WidthsCount,      // line 4 does not hold H values
};

// H of the text for a data set of inputs inputs, after checking that the lines are finite and
// then their lengths in order; units is unchanged on a refusal. A first line shorter than one
// unit gives H = 0.
std::optional<ParameterFileRefusal> ParseParameterFileUnits(std::string_view text,
                                                            std::uint32_t inputs,
                                                            std::uint64_t& units);

// The four lines' values, value k of a line at index k of its array. The caller has sized the
// arrays H x N, H + 1, H x N and H for the H that ParseParameterFileUnits accepted; values
// beyond an array (those of a first line shorter than one unit) are not stored.
void ParseParameterFileValues(std::string_view text, std::span<double> inWeights,
                              std::span<double> outWeights, std::span<double> centers,
                              std::span<double> widths);

}  // namespace quorvane
