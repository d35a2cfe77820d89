#include "platform/qt/QtGroupBox.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace quorvane {

namespace {

// A one-pixel outline of the rectangle, leaving out the top line's columns [gapLeft, gapRight).
void Outline(QPainter& painter, const QRect& rect, int gapLeft, int gapRight, const QColor& color) {
  const int end = rect.right() + 1;
  gapLeft = std::clamp(gapLeft, rect.left(), end);
  gapRight = std::clamp(gapRight, gapLeft, end);
  painter.fillRect(QRect(rect.left(), rect.top(), gapLeft - rect.left(), 1), color);
  painter.fillRect(QRect(gapRight, rect.top(), end - gapRight, 1), color);
  painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
  painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), color);
  painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
}

// Clear space on either side of the caption, where the top line stops.
constexpr int kCaptionGap = 2;

}  // namespace

CQtGroupBox::CQtGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect CQtGroupBox::FrameRect() const {
  return rect().adjusted(0, fontMetrics().height() / 2, 0, 0);
}

QRect CQtGroupBox::CaptionRect() const {
  if (title().isEmpty()) return QRect();
  const QFontMetrics metrics = fontMetrics();
  // About one average character in from the frame's left end, where the layouts expect it.
  const int left = metrics.averageCharWidth() + kCaptionGap;
  const int width = metrics.horizontalAdvance(title());
  return QRect(left, 0, std::min(width, this->width() - 2 * left), metrics.height());
}

void CQtGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame = FrameRect();
  const QRect caption = CaptionRect();
  // Without a caption the gap lies past the frame's right end, and the top line is whole.
  const int gapLeft = caption.isEmpty() ? width() : caption.left() - kCaptionGap;
  const int gapRight = caption.isEmpty() ? width() : caption.right() + 1 + kCaptionGap;
  // Etched: a shadow line with a light one beside it, one pixel down and right.
  Outline(painter, frame.adjusted(0, 0, -1, -1), gapLeft, gapRight,
          palette().color(QPalette::Dark));
  Outline(painter, frame.adjusted(1, 1, 0, 0), gapLeft, gapRight, palette().color(QPalette::Light));
  if (!caption.isEmpty())
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(),
                          title(), QPalette::WindowText);
}

}  // namespace quorvane
