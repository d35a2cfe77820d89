#pragma once
// A picture of a panel as a window shows it: width by height RGB pixels, row by row from the
// top. What the plots are saved as.

#include <functional>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Geometry.h"

namespace quorvane {

struct CPicture {
  int width = 0;
  int height = 0;
  std::vector<CColor> pixels;  // width * height, row by row

  CColor At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const CPicture&) const = default;
};

// What a picture is painted by: a panel's painting of its whole client area.
using PanelPainting = std::function<void(CCanvas&)>;

}  // namespace quorvane
