#pragma once
// The evenly spaced axes of Verification's 1-D and 2-D grids. An axis of n points runs from
// its minimum to its maximum, both included; an axis of a single point is the minimum alone,
// where the plain step (max - min) / (n - 1) would divide by zero.

#include <cstddef>
#include <cstdint>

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

// A grid on two inputs with X as the outer index: point i * Y points + j is (x(i), y(j)), so
// all points of the first X value come first, with Y rising. Its count fits in 64 bits for any
// two 32-bit point counts.
struct CGrid2D {
  CGridAxis m_x;
  CGridAxis m_y;

  std::size_t Count() const { return std::size_t{m_x.m_nPoints} * m_y.m_nPoints; }
  // The two inputs of point k, 0 <= k < Count().
  void At(std::size_t k, double* inputs) const;
};

}  // namespace quorvane
