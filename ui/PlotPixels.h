#pragma once
// Conversions from plot coordinates to pixels shared by the three plots.

#include <cmath>

namespace quorvane {

// A pixel coordinate from a double, truncated toward zero and held inside int range, so a
// point far off the panel stays far off it instead of wrapping around.
inline int TruncToPixel(double value) {
  if (!(value > -1e9)) return -1000000000;
  if (!(value < 1e9)) return 1000000000;
  return static_cast<int>(value);
}

// A value that a logarithmic axis can place: positive and finite.
inline bool HasFiniteLog(double value) { return value > 0.0 && std::isfinite(value); }

}  // namespace quorvane
