#pragma once
// The bounds arithmetic of the curve plots' logarithmic axes: scanning the values that have a
// finite logarithm, and widening a bound by whole decades until it covers a target exponent.

#include <optional>
#include <vector>

namespace quorvane {

struct CValueRange {
  double min;
  double max;
};

// Smallest and largest of the positive finite values; none when there is no such value, since
// zero, negative and non-finite values have no place on a logarithmic axis.
std::optional<CValueRange> ScanPlaceable(const std::vector<double>& values);

// Adds 1 to bound while target > bound (LowerByDecades: subtracts 1 while target < bound). A
// bound more decades away than doubles span jumps straight to the whole decade beyond the
// target, so the loop always ends, even for a bound that adding 1 no longer changes.
double RaiseByDecades(double bound, double target);
double LowerByDecades(double bound, double target);

}  // namespace quorvane
