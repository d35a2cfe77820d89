#include "ui/DecadeBounds.h"

#include <cmath>

#include "ui/PlotPixels.h"

namespace quorvane {

namespace {
// Doubles span fewer than 650 decades; a wider gap only comes from a bound typed in by hand.
constexpr double kDecadesOfDoubles = 1000.0;
}  // namespace

std::optional<CValueRange> ScanPlaceable(const std::vector<double>& values) {
  std::optional<CValueRange> range;
  for (double v : values) {
    if (!HasFiniteLog(v)) continue;
    if (!range) {
      range = CValueRange{v, v};
      continue;
    }
    if (v < range->min) range->min = v;
    if (v > range->max) range->max = v;
  }
  return range;
}

double RaiseByDecades(double bound, double target) {
  if (target - bound > kDecadesOfDoubles)
    return std::ceil(target) + 0.0;  // + 0.0: no "-0.00" label
  while (target > bound) bound += 1.0;
  return bound;
}

double LowerByDecades(double bound, double target) {
  if (bound - target > kDecadesOfDoubles) return std::floor(target) + 0.0;
  while (target < bound) bound -= 1.0;
  return bound;
}

}  // namespace quorvane
