/*
 * Draws canvas calls on a Qt paint device through one QPainter. Pen, brush and text colour are
 * stored when selected and handed to the painter just before use, because shapes and text share
 * its single pen. When the device is an unscaled 32-bit image, single pixels are written straight
 * into its memory and figures are first offered to m_stamps; otherwise the painter does the work.
 */
#include "platform/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QString>

#include "platform/qt/DialogUnits.h"

namespace quorvane {

namespace {

QColor ToQColor(CColor color) { return QColor(color.r, color.g, color.b); }

// Opaque text is drawn on white, the device context's initial background colour.
const QColor kTextBackground(255, 255, 255);

}  // namespace

// A pen, brush, font and text colour are set from the start, so drawing works before the first
// Select call.
CQtCanvas::CQtCanvas(QPaintDevice& device)
    : m_pImage(DirectImage(device)),
      m_painter(&device),
      m_brush(Qt::white),
      m_textColor(Qt::black) {
  m_painter.setRenderHint(QPainter::Antialiasing, false);
  SelectPen(CPen{});
  SelectFont(CFontSpec{"MS Sans Serif", 8});
}

void CQtCanvas::SelectPen(const CPen& pen) {
  m_pen = QPen(ToQColor(pen.color));
  m_pen.setWidth(pen.width < 1 ? 1 : pen.width);
  // A one-pixel pen is cosmetic with flat caps so a line leaves out its end point; wider pens
  // have round ends and joins like the geometric pens the plots were drawn with.
  m_pen.setCosmetic(pen.width <= 1);
  m_pen.setCapStyle(pen.width <= 1 ? Qt::FlatCap : Qt::RoundCap);
  m_pen.setJoinStyle(pen.width <= 1 ? Qt::MiterJoin : Qt::RoundJoin);
  // Dash lengths count in pen widths, so a one-pixel pen gets one pixel on and one off.
  if (pen.style == PenStyle::Dot) m_pen.setDashPattern({1.0, 1.0});
}

void CQtCanvas::SelectBrush(CColor color) { m_brush = QBrush(ToQColor(color)); }

void CQtCanvas::SelectFont(const CFontSpec& font) {
  QFont qfont(QString::fromStdString(font.face));
  // Sized in pixels, not points, so the device's resolution has no effect: 8 points give 8 * 96 /
  // 72 = 10.67, rounded to 11.
  qfont.setPixelSize(PointsToPixels(font.points));
  m_painter.setFont(qfont);
}

void CQtCanvas::SetTextColor(CColor color) { m_textColor = ToQColor(color); }

void CQtCanvas::SetTransparentText(bool transparent) { m_bTransparentText = transparent; }

void CQtCanvas::FillRect(const CRect& rect, CColor color) {
  m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(color));
}

void CQtCanvas::MoveTo(int x, int y) { m_position = QPoint(x, y); }

void CQtCanvas::LineTo(int x, int y) {
  UseShapeTools();
  QPoint end(x, y);
  m_painter.drawLine(m_position, end);
  m_position = end;
}

void CQtCanvas::TextOut(int x, int y, const std::string& text) {
  UseTextTools();
  QString qtext = QString::fromUtf8(text);
  QFontMetrics metrics = m_painter.fontMetrics();
  if (!m_bTransparentText)
    m_painter.fillRect(QRect(x, y, metrics.horizontalAdvance(qtext), metrics.height()),
                       kTextBackground);
  // y is the top of the text, while drawText expects the baseline here, hence the added ascent.
  m_painter.drawText(QPoint(x, y + metrics.ascent()), qtext);
}

void CQtCanvas::DrawTextCentered(const CRect& rect, const std::string& text) {
  UseTextTools();
  QRect box(rect.left, rect.top, rect.Width(), rect.Height());
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
  QString qtext = QString::fromUtf8(text);
  if (!m_bTransparentText)
    m_painter.fillRect(m_painter.boundingRect(box, flags, qtext).intersected(box), kTextBackground);
  m_painter.drawText(box, flags, qtext);
}

void CQtCanvas::Ellipse(const CRect& rect) {
  const QRect outline = OutlineRect(rect);
  // When Draw returns true the painter is skipped; false, or no direct image, falls through to it.
  if (m_pImage &&
      m_stamps.Draw(*m_pImage, CQtFigureStamps::Figure::Ellipse, outline, m_pen, m_brush))
    return;
  UseShapeTools();
  m_painter.drawEllipse(outline);
}

void CQtCanvas::Rectangle(const CRect& rect) {
  const QRect outline = OutlineRect(rect);
  if (m_pImage &&
      m_stamps.Draw(*m_pImage, CQtFigureStamps::Figure::Rectangle, outline, m_pen, m_brush))
    return;
  UseShapeTools();
  m_painter.drawRect(outline);
}

void CQtCanvas::SetPixel(int x, int y, CColor color) {
  if (!m_pImage) {
    m_painter.fillRect(QRect(x, y, 1, 1), ToQColor(color));
    return;
  }
  // Direct writes bypass the painter's clipping, so a point outside the image must be dropped
  // here.
  if (x < 0 || y < 0 || x >= m_pImage->width() || y >= m_pImage->height()) return;
  // qRgb sets full alpha, so the same value fits all three formats DirectImage accepts,
  // premultiplied or not.
  reinterpret_cast<QRgb*>(m_pImage->scanLine(y))[x] = qRgb(color.r, color.g, color.b);
}

QImage* CQtCanvas::DirectImage(QPaintDevice& device) {
  if (device.devType() != QInternal::Image) return nullptr;
  // The devType test above makes this downcast valid.
  auto* image = static_cast<QImage*>(&device);
  const QImage::Format format = image->format();
  const bool rgb32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                     format == QImage::Format_ARGB32_Premultiplied;
  // A scaled image would have QPainter draw in its own pixels, not the canvas's.
  return rgb32 && image->devicePixelRatio() == 1.0 ? image : nullptr;
}

void CQtCanvas::UseShapeTools() {
  m_painter.setPen(m_pen);
  m_painter.setBrush(m_brush);
}

void CQtCanvas::UseTextTools() { m_painter.setPen(m_textColor); }

// A 10 by 6 rectangle at (2, 3) becomes QRect(2, 3, 9, 5), whose outline spans columns 2 to 11 and
// rows 3 to 8.
QRect CQtCanvas::OutlineRect(const CRect& rect) {
  // Qt's aliased outline of QRect(x, y, w, h) covers w + 1 by h + 1 pixels.
  return QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
}

}  // namespace quorvane
