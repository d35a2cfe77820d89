/*
 * Computes the icon's pixels one by one: the squared distance from the centre gives a weight, and
 * the weight mixes each colour channel.
 */
#include "resources/ProgramIcon.h"

#include <cmath>

namespace quorvane {

namespace {

// For t from 0 to 1 the result stays between the two ends, so it fits in a byte; lround rounds
// where a bare cast would truncate.
std::uint8_t Mix(double from, double to, double t) {
  return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

}  // namespace

// exp(-d^2) from the tile's centre blends dark blue into yellow; a one-pixel frame in white.
CIconImage ProgramIconImage(int size) {
  CIconImage image{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
  const double centre = (size - 1) / 2.0;
  // Growing with the square of the size keeps the bump's proportions the same in every image:
  // about 42.7 at 32 pixels, 10.7 at 16.
  const double width = size * size / 24.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d2 = (x - centre) * (x - centre) + (y - centre) * (y - centre);
      const double t = std::exp(-d2 / width);
      std::uint32_t r = Mix(20, 255, t), g = Mix(40, 220, t), b = Mix(120, 40, t);
      if (x == 0 || y == 0 || x == size - 1 || y == size - 1) r = g = b = 255;
      // The top byte is alpha, set to fully opaque.
      image.argb[static_cast<std::size_t>(y) * size + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  return image;
}

std::vector<CIconImage> ProgramIcon() { return {ProgramIconImage(32), ProgramIconImage(16)}; }

}  // namespace quorvane
