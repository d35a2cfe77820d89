#pragma once
// Small value types shared by the window layer: points, sizes, rectangles and colours.

#include <cstdint>

namespace quorvane {

struct CPoint {
  int x = 0;
  int y = 0;
  bool operator==(const CPoint&) const = default;
};

struct CSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const CSize&) const = default;
};

// Edges as on screen: left and top inside, right and bottom outside.
struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const CRect&) const = default;
};

struct CColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const CColor&) const = default;
};

constexpr CColor Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return CColor{r, g, b}; }

}  // namespace quorvane
