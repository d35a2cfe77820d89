#pragma once
// The widget of a Panel control: the view its CPanel paints through. Each paint renders the
// whole panel into an off-screen image and shows it in one block. Mouse events pass through to
// the dialog. The panel must outlive the widget; the widget detaches itself when destroyed.

#include <QImage>
#include <QWidget>

#include "platform/Panel.h"
#include "platform/Picture.h"

namespace quorvane {

class CQtPanelWidget : public QWidget, public CPanelView {
  Q_OBJECT

 public:
  CQtPanelWidget(CPanel& panel, QWidget* parent);
  ~CQtPanelWidget() override;

  // What the widget shows: the panel's whole paint as an image, and as a picture.
  QImage Image();
  CPicture Picture();

  void Repaint() override;
  CSize ClientSize() const override;
  CRect ScreenRect() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPanel& m_panel;
};

}  // namespace quorvane
