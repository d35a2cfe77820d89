/*
 * Divides a data set's patterns into training and validation sets and applies the division to the
 * shared state. SplitPatterns works on indices alone, TakePatterns copies the rows that a list of
 * indices names, and HoldOutPatterns uses it once for each set before storing the training rows in
 * the state and returning the others. The same seed, fraction and pattern count give the same
 * split.
 */
#include "model/PatternSplit.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "model/SharedState.h"

namespace quorvane {

std::optional<CPatternSplit> SplitPatterns(std::uint32_t patterns, double fraction,
                                           std::uint32_t seed) {
  // Written as a negated range so that a NaN fraction is refused too.
  if (!(fraction > 0.0 && fraction < 1.0)) return std::nullopt;
  // Halves round away from zero: 10 patterns at 0.25 give 2.5, so 3 are held out and 7 kept. With
  // 3 patterns at 0.9, 2.7 rounds to 3 and is refused, as training would be empty.
  const double held = std::round(fraction * patterns);
  if (held < 1.0 || held >= patterns) return std::nullopt;
  std::vector<std::uint32_t> order(patterns);
  for (std::uint32_t p = 0; p < patterns; ++p) order[p] = p;
  std::mt19937 generator(seed);
  // Zero patterns were refused above, so patterns - 1 cannot wrap. The partner is drawn from 0 to
  // i, so an index may stay where it is.
  for (std::uint32_t i = patterns - 1; i > 0; --i)
    std::swap(order[i], order[generator() % (i + std::uint64_t{1})]);
  const auto count = static_cast<std::size_t>(held);
  CPatternSplit split;
  split.validation.assign(order.begin(), order.begin() + count);
  split.training.assign(order.begin() + count, order.end());
  std::sort(split.validation.begin(), split.validation.end());
  std::sort(split.training.begin(), split.training.end());
  return split;
}

CPatternRows TakePatterns(std::span<const double> inputs, std::span<const double> targets,
                          std::uint32_t inputCount, std::span<const std::uint32_t> indices,
                          std::span<const double> weights) {
  CPatternRows rows;
  rows.inputs.reserve(indices.size() * inputCount);
  rows.targets.reserve(indices.size());
  if (!weights.empty()) rows.weights.reserve(indices.size());
  for (const std::uint32_t p : indices) {
    // The index is widened before multiplying, so the offset is not computed in 32 bits.
    const auto row = inputs.begin() + static_cast<std::ptrdiff_t>(std::size_t{p} * inputCount);
    rows.inputs.insert(rows.inputs.end(), row, row + inputCount);
    rows.targets.push_back(targets[p]);
    if (!weights.empty()) rows.weights.push_back(weights[p]);
  }
  return rows;
}

std::optional<CPatternRows> HoldOutPatterns(CSharedState& s, const CPatternSplit& split) {
  // These spans look into the state's own arrays, so both sets of rows must be copied out before
  // those arrays are replaced below.
  const std::span<const double> x(s.m_pInputs.Data(), std::size_t{s.m_nPatterns} * s.m_nInputs);
  const std::span<const double> t(s.m_pTargets.Data(), s.m_nPatterns);
  std::span<const double> w;
  if (!s.m_pWeights.IsNull()) w = {s.m_pWeights.Data(), s.m_nPatterns};
  CPatternRows held = TakePatterns(x, t, s.m_nInputs, split.validation, w);
  const CPatternRows kept = TakePatterns(x, t, s.m_nInputs, split.training, w);
  const auto count = static_cast<std::uint32_t>(kept.targets.size());
  // Every new array is had before any of the state's is replaced.
  COwnedArray inputs, targets, weights;
  if (!inputs.Allocate(kept.inputs.size()) || !targets.Allocate(count) ||
      (!w.empty() && !weights.Allocate(count)))
    return std::nullopt;
  std::copy(kept.inputs.begin(), kept.inputs.end(), inputs.Data());
  std::copy(kept.targets.begin(), kept.targets.end(), targets.Data());
  std::copy(kept.weights.begin(), kept.weights.end(), weights.Data());
  s.m_pInputs = std::move(inputs);
  s.m_pTargets = std::move(targets);
  // A data set without weights keeps its null array, which is how the next call recognizes it.
  if (!w.empty()) s.m_pWeights = std::move(weights);
  s.m_nPatterns = count;
  return held;
}

}  // namespace quorvane
