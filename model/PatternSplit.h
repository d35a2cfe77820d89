#pragma once
// A share of a data set's patterns held out as its validation set, drawn from a seed: a
// Fisher-Yates shuffle of the pattern indices driven by std::mt19937 (whose sequence the C++
// standard fixes, so every build draws the same), the first round(F P) of them held out; both
// sets keep their patterns in the data set's order.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvane {

struct CPatternSplit {
  std::vector<std::uint32_t> training;    // indices, ascending
  std::vector<std::uint32_t> validation;  // indices, ascending
};

// None when the fraction is not inside (0, 1) or leaves either set without a pattern.
std::optional<CPatternSplit> SplitPatterns(std::uint32_t patterns, double fraction,
                                           std::uint32_t seed);

// The patterns of the given indices: their N inputs each, row by row, and their targets.
struct CPatternRows {
  std::vector<double> inputs;
  std::vector<double> targets;
};
// Throws std::bad_alloc when the rows cannot be had; indices must lie below P.
CPatternRows TakePatterns(std::span<const double> inputs, std::span<const double> targets,
                          std::uint32_t inputCount, std::span<const std::uint32_t> indices);

}  // namespace quorvane
