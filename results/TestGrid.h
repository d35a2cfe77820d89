#pragma once
// The evenly spaced axes of Verification's grids. An axis of n points runs from its minimum to
// its maximum, both included; an axis of a single point is the minimum alone, where the plain
// step (max - min) / (n - 1) would divide by zero.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvane {

// One axis of a grid; any values are accepted, the dialogs make sure min < max and n >= 1.
struct CGridAxis {
  double m_dMin = 0.0;
  double m_dMax = 0.0;
  std::uint32_t m_nPoints = 0;

  // The value of point i, 0 <= i < m_nPoints.
  double At(std::uint32_t i) const;
  // Whether the step and every point are finite numbers; a range wider than the largest double
  // (-1e308 to 1e308) has an infinite step.
  bool IsFinite() const;
};

// A grid of one axis per input with the first axis outermost: on two axes point
// i * (Y points) + j is (x(i), y(j)), so all points of the first X value come first, with Y
// rising. Every axis has at least one point; the count fits in 64 bits for one or two axes of
// 32-bit point counts, and a dialog of more axes refuses a grid whose count does not.
struct CTestGrid {
  std::vector<CGridAxis> m_axes;

  std::size_t Count() const;
  // The inputs of point k, one per axis, 0 <= k < Count().
  void At(std::size_t k, double* inputs) const;
};

}  // namespace quorvane
