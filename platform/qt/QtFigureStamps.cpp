/*
 * Small figures are copied from remembered pixels instead of being painted each time. Draw turns
 * away what a stamp cannot stand for, gets the dot list from StampFor and writes the dots into the
 * target. StampFor paints a figure only on the first request for its key and keeps the result in
 * m_stamps, which is never trimmed.
 */
#include "platform/qt/QtFigureStamps.h"

#include <QPainter>

namespace quorvane {

namespace {

// A figure's pixels reach one pixel beyond its outline rectangle at most (the pen's width);
// the stamp is drawn with that margin all round.
constexpr int kMargin = 1;

// Style, width and opacity are settled here, so the cache key needs only the two colours.
bool Stampable(const QPen& pen, const QBrush& brush) {
  return pen.style() == Qt::SolidLine && pen.isCosmetic() && pen.width() <= 1 &&
         brush.style() == Qt::SolidPattern && pen.color().alpha() == 255 &&
         brush.color().alpha() == 255;
}

}  // namespace

const CQtFigureStamps::CStamp& CQtFigureStamps::StampFor(Figure figure, QSize size, const QPen& pen,
                                                         const QBrush& brush) {
  const CKey key{static_cast<int>(figure), size.width(), size.height(), pen.color().rgb(),
                 brush.color().rgb()};
  auto found = m_stamps.find(key);
  if (found != m_stamps.end()) return found->second;
  // An outline 5 wide covers 6 pixels, as the pen's far edge lies one past it; with both margins
  // the image is 8 wide.
  QImage image(size.width() + 1 + 2 * kMargin, size.height() + 1 + 2 * kMargin,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixels are read.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(brush);
    const QRect at(QPoint(kMargin, kMargin), size);
    if (figure == Figure::Ellipse)
      painter.drawEllipse(at);
    else
      painter.drawRect(at);
  }
  CStamp stamp;
  bool whole = true;
  for (int y = 0; y < image.height() && whole; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = qAlpha(row[x]);
      if (alpha == 0) continue;
      if (alpha != 255) {
        whole = false;
        break;
      }
      stamp.push_back(CDot{x - kMargin, y - kMargin, row[x]});
    }
  }
  // The empty stamp is cached too, so later requests fail without painting again.
  if (!whole) stamp.clear();
  return m_stamps.emplace(key, std::move(stamp)).first->second;
}

bool CQtFigureStamps::Draw(QImage& image, Figure figure, const QRect& outline, const QPen& pen,
                           const QBrush& brush) {
  if (!Stampable(pen, brush) || outline.width() < 1 || outline.height() < 1 ||
      outline.width() > kMaxSide || outline.height() > kMaxSide)
    return false;
  const CStamp& stamp = StampFor(figure, outline.size(), pen, brush);
  if (stamp.empty()) return false;
  const int width = image.width(), height = image.height();
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (const CDot& dot : stamp) {
    const int x = outline.left() + dot.dx, y = outline.top() + dot.dy;
    // Clipping dot by dot keeps the visible part of a figure that crosses the image's edge.
    if (x < 0 || y < 0 || x >= width || y >= height) continue;
    reinterpret_cast<QRgb*>(bits + y * stride)[x] = dot.color;
  }
  return true;
}

}  // namespace quorvane
