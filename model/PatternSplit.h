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

class CSharedState;

struct CPatternSplit {
  std::vector<std::uint32_t> training;    // indices, ascending
  std::vector<std::uint32_t> validation;  // indices, ascending
};

// None when the fraction is not inside (0, 1) or leaves either set without a pattern.
std::optional<CPatternSplit> SplitPatterns(std::uint32_t patterns, double fraction,
                                           std::uint32_t seed);

// The patterns of the given indices: their N inputs each, row by row, their targets and, from a
// data set with weights, their weights (else none).
struct CPatternRows {
  std::vector<double> inputs;
  std::vector<double> targets;
  std::vector<double> weights;
};
// Throws std::bad_alloc when the rows cannot be had; indices must lie below P, and weights is
// empty or holds P values.
CPatternRows TakePatterns(std::span<const double> inputs, std::span<const double> targets,
                          std::uint32_t inputCount, std::span<const std::uint32_t> indices,
                          std::span<const double> weights = {});

// Keeps the split's training patterns as the state's data set (P becomes their count), with
// their weights when it has weights, and gives back the held-out ones with theirs; nothing, the
// state untouched, when the new arrays cannot be had. Throws std::bad_alloc as TakePatterns
// does.
std::optional<CPatternRows> HoldOutPatterns(CSharedState& state, const CPatternSplit& split);

}  // namespace quorvane
