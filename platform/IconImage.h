#pragma once
// A program icon as data: square images of a few sizes, pixels row by row as 0xAARRGGBB.

#include <cstdint>
#include <vector>

namespace quorvane {

struct CIconImage {
  int size = 0;
  std::vector<std::uint32_t> argb;  // size * size pixels
};

}  // namespace quorvane
