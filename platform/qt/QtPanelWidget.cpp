/*
 * Repaint only schedules a paint; when Qt delivers it, paintEvent renders the panel through Image
 * and draws the result, while Picture renders afresh without showing anything. The panel holds
 * this view from the constructor to the destructor.
 */
#include "platform/qt/QtPanelWidget.h"

#include <QPainter>

#include "platform/qt/PanelImage.h"

namespace quorvane {

CQtPanelWidget::CQtPanelWidget(CPanel& panel, QWidget* parent) : QWidget(parent), m_panel(panel) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The image covers every pixel, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_panel.AttachView(this);
}

CQtPanelWidget::~CQtPanelWidget() { m_panel.AttachView(nullptr); }

void CQtPanelWidget::Repaint() { update(); }

CSize CQtPanelWidget::ClientSize() const { return CSize{width(), height()}; }

// Right and bottom are origin plus size: a 200 by 100 widget at (10, 20) gives {10, 20, 210, 120}.
CRect CQtPanelWidget::ScreenRect() const {
  QPoint topLeft = mapToGlobal(QPoint(0, 0));
  return CRect{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
}

QImage CQtPanelWidget::Image() {
  return PaintPanelImage(size(), palette().color(QPalette::Window),
                         [this](CCanvas& canvas) { m_panel.OnPaint(canvas); });
}

CPicture CQtPanelWidget::Picture() { return PictureOf(Image()); }

void CQtPanelWidget::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, Image()); }

}  // namespace quorvane
