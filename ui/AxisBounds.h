#pragma once

namespace quorvane {
// The two ends of a plot axis as decimal exponents, as the range dialogs show and set them.
// Nothing orders them: a lower end above the upper one is kept as typed.

struct CAxisBounds {
  double lower = 0.0;
  double upper = 0.0;
  bool operator==(const CAxisBounds&) const = default;
};

}  // namespace quorvane
