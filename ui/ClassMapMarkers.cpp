#include "ui/ClassMapMarkers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/PlotPixels.h"

namespace quorvane {

namespace {

// A marker reaches two pixels either side of its pixel: the ones it can paint in the client
// area lie within this margin of it.
constexpr int kMarkerReach = 2;

}  // namespace

CMapPlacement::CMapPlacement(const CMapExtent& extent, CSize client)
    : m_extent(extent),
      m_client(client),
      m_nx(std::trunc((extent.maxX - extent.minX) / extent.stepX)),
      m_ny(std::trunc((extent.maxY - extent.minY) / extent.stepY)),
      m_ox(TruncToPixel((client.cx - m_nx) / 2)),
      m_oy(TruncToPixel((client.cy - m_ny) / 2)) {}

CPoint CMapPlacement::Place(double x, double y) const {
  const CMapExtent& e = m_extent;
  return CPoint{TruncToPixel((x - e.minX) * m_nx / (e.maxX - e.minX)) + m_ox,
                m_client.cy - TruncToPixel((y - e.minY) * m_ny / (e.maxY - e.minY)) - m_oy};
}

std::vector<CMapMarker> VisibleMarkers(const CMapPlacement& placement, CSize client,
                                       std::span<const double> x, std::span<const double> y,
                                       std::span<const double> classes) {
  const std::size_t count = std::min({x.size(), y.size(), classes.size()});
  // Per pixel of the client area and its margin, and per figure, the last pattern (counted
  // from 1) drawn there.
  const int left = -kMarkerReach, top = -kMarkerReach;
  const int width = std::max(client.cx, 0) + 2 * kMarkerReach;
  const int height = std::max(client.cy, 0) + 2 * kMarkerReach;
  std::vector<std::uint32_t> last(static_cast<std::size_t>(width) * height * 2, 0);
  std::vector<CMapMarker> placed(count);
  auto cell = [&](const CMapMarker& m) -> std::uint32_t* {
    const int cx = m.at.x - left, cy = m.at.y - top;
    if (cx < 0 || cy < 0 || cx >= width || cy >= height) return nullptr;
    return &last[(static_cast<std::size_t>(cy) * width + cx) * 2 + (m.circle ? 1 : 0)];
  };
  for (std::size_t i = 0; i < count; ++i) {
    placed[i] = CMapMarker{placement.Place(x[i], y[i]), classes[i] == 1.0};
    if (std::uint32_t* at = cell(placed[i])) *at = static_cast<std::uint32_t>(i + 1);
  }
  std::vector<CMapMarker> shown;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t* at = cell(placed[i]);
    if (!at || *at == i + 1) shown.push_back(placed[i]);
  }
  return shown;
}

}  // namespace quorvane
