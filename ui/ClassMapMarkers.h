#pragma once
// The classification map's geometry: where a point of the input plane goes in a client area
// (one grid step a pixel, the patterns' extent centred in it), and the pattern markers a paint
// draws. A marker drawn again later at the same pixel with the same figure paints every pixel
// the earlier one did, so of such markers near the client area only the last is kept: a
// million patterns come down to at most two markers a pixel, and the picture stays the same.

#include <cstddef>
#include <span>
#include <vector>

#include "platform/Geometry.h"

namespace quorvane {

// The patterns' extents and the grid steps along both inputs.
struct CMapExtent {
  double minX = 0.0;
  double maxX = 0.0;
  double minY = 0.0;
  double maxY = 0.0;
  double stepX = 1.0;
  double stepY = 1.0;
};

class CMapPlacement {
 public:
  CMapPlacement(const CMapExtent& extent, CSize client);
  // The pixel of the point (x, y), the second input growing upwards.
  CPoint Place(double x, double y) const;

 private:
  CMapExtent m_extent;
  CSize m_client;
  double m_nx;  // cells along each input, truncated
  double m_ny;
  int m_ox;  // offsets that centre the nx by ny block
  int m_oy;
};

// A pattern's marker: its pixel, and whether it is a circle (class exactly 1) or a square.
struct CMapMarker {
  CPoint at;
  bool circle = false;
  bool operator==(const CMapMarker&) const = default;
};

// The markers of the patterns (parallel lists; the shortest decides) in drawing order, without
// those that a later one of the same figure at the same pixel covers. Markers too far from the
// client area to touch it are kept as they are.
std::vector<CMapMarker> VisibleMarkers(const CMapPlacement& placement, CSize client,
                                       std::span<const double> x, std::span<const double> y,
                                       std::span<const double> classes);

}  // namespace quorvane
