#include "platform/headless/RasterCanvas.h"

#include <algorithm>
#include <cstdlib>

namespace quorvane {

namespace {

using Wide = __int128;

// num / den rounded to the nearest integer, halves upwards; den > 0.
std::int64_t RoundDiv(Wide num, Wide den) {
  const Wide a = 2 * num + den, b = 2 * den;
  Wide q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<std::int64_t>(q);
}

// The steps i in [0, n) at which start + i * dir lies in [low, high).
void StepRange(std::int64_t start, int dir, std::int64_t low, std::int64_t high, std::int64_t n,
               std::int64_t& first, std::int64_t& last) {
  if (dir > 0) {
    first = std::max<std::int64_t>(0, low - start);
    last = std::min<std::int64_t>(n - 1, high - 1 - start);
  } else {
    first = std::max<std::int64_t>(0, start - (high - 1));
    last = std::min<std::int64_t>(n - 1, start - low);
  }
}

}  // namespace

CRasterCanvas::CRasterCanvas(int width, int height, CColor background)
    : m_nWidth(std::max(width, 0)),
      m_nHeight(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight),
               background) {}

CColor CRasterCanvas::Pixel(int x, int y) const {
  return m_pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth) +
                     static_cast<std::size_t>(x));
}

std::size_t CRasterCanvas::Count(CColor color) const {
  return static_cast<std::size_t>(std::count(m_pixels.begin(), m_pixels.end(), color));
}

CRect CRasterCanvas::Clip(const CRect& rect) const {
  return CRect{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, m_nWidth),
               std::min(rect.bottom, m_nHeight)};
}

void CRasterCanvas::SetPixel(int x, int y, CColor color) {
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
  m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth) +
           static_cast<std::size_t>(x)] = color;
}

void CRasterCanvas::FillRect(const CRect& rect, CColor color) {
  const CRect r = Clip(rect);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) SetPixel(x, y, color);
}

void CRasterCanvas::Stamp(int x, int y) {
  if (m_pen.width <= 1) {
    SetPixel(x, y, m_pen.color);
    return;
  }
  // A wide pen covers a square around the line's pixel, biased to the top left.
  const int from = m_pen.width / 2;
  for (int j = 0; j < m_pen.width; ++j)
    for (int i = 0; i < m_pen.width; ++i) SetPixel(x - from + i, y - from + j, m_pen.color);
}

void CRasterCanvas::LineTo(int x, int y) {
  const std::int64_t x0 = m_position.x, y0 = m_position.y;
  const std::int64_t dx = std::int64_t{x} - x0, dy = std::int64_t{y} - y0;
  m_position = CPoint{x, y};
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return;
  // Step along the major axis, but only over the part that can touch the buffer, so a line to
  // a point far off the panel costs no more than one across it.
  const bool alongX = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major0 = alongX ? x0 : y0, minor0 = alongX ? y0 : x0;
  const std::int64_t dMajor = alongX ? dx : dy, dMinor = alongX ? dy : dx;
  const std::int64_t extent = alongX ? m_nWidth : m_nHeight;
  const int margin = std::max(m_pen.width, 1);
  std::int64_t first = 0, last = -1;
  StepRange(major0, dMajor > 0 ? 1 : -1, -margin, extent + margin, n, first, last);
  for (std::int64_t i = first; i <= last; ++i) {
    if (m_pen.style == PenStyle::Dot && i % 2 != 0) continue;
    const std::int64_t major = major0 + (dMajor > 0 ? i : -i);
    const std::int64_t minor = minor0 + RoundDiv(Wide{i} * dMinor, n);
    if (minor < -margin || minor >= (alongX ? m_nHeight : m_nWidth) + margin) continue;
    if (alongX)
      Stamp(static_cast<int>(major), static_cast<int>(minor));
    else
      Stamp(static_cast<int>(minor), static_cast<int>(major));
  }
}

void CRasterCanvas::Rectangle(const CRect& rect) {
  const CRect r = Clip(rect);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const bool edge =
          x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1;
      SetPixel(x, y, edge ? m_pen.color : m_brush);
    }
}

void CRasterCanvas::Ellipse(const CRect& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // The ellipse through the figure's pixel centres, the figure being the rectangle without
  // its right and bottom edges; pixels inside with a neighbour outside form the outline.
  const double cx = (rect.left + rect.right - 1) / 2.0, cy = (rect.top + rect.bottom - 1) / 2.0;
  const double ax = rect.Width() / 2.0, ay = rect.Height() / 2.0;
  auto inside = [&](int x, int y) {
    if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) return false;
    const double u = (x - cx) / ax, v = (y - cy) / ay;
    return u * u + v * v <= 1.0;
  };
  const CRect r = Clip(rect);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      if (!inside(x, y)) continue;
      const bool edge =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      SetPixel(x, y, edge ? m_pen.color : m_brush);
    }
}

}  // namespace quorvane
