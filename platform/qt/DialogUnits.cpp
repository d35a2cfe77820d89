#include "platform/qt/DialogUnits.h"

#include <QFontMetricsF>
#include <QString>
#include <cmath>

namespace quorvane {

namespace {

// value * base / divisor rounded to nearest, as dialog managers scale (template values are
// never negative).
int Scale(int value, int base, int divisor) {
  return static_cast<int>((2LL * value * base + divisor) / (2LL * divisor));
}

}  // namespace

int PointsToPixels(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont DialogFont(const CDialogTemplate& dialogTemplate) {
  QFont font(QString::fromStdString(dialogTemplate.fontFace));
  font.setPixelSize(PointsToPixels(dialogTemplate.fontPoints));
  return font;
}

CDialogUnits::CDialogUnits(const QFont& font) {
  QFontMetricsF metrics(font);
  int alphabet = static_cast<int>(std::lround(metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))));
  m_baseX = (alphabet / 26 + 1) / 2;
  // The cell holds every pixel of the glyphs: ascent and descent each rounded up.
  m_baseY = static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
}

QRect CDialogUnits::ToPixels(const CDluRect& rect) const {
  return QRect(Scale(rect.x, m_baseX, 4), Scale(rect.y, m_baseY, 8), Scale(rect.cx, m_baseX, 4),
               Scale(rect.cy, m_baseY, 8));
}

QSize CDialogUnits::ClientSize(const CDialogTemplate& dialogTemplate) const {
  return QSize(Scale(dialogTemplate.cx, m_baseX, 4), Scale(dialogTemplate.cy, m_baseY, 8));
}

}  // namespace quorvane
