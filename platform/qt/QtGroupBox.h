#pragma once
// A template's group box as the layouts assume it: an etched frame whose top line runs through
// the middle of the caption, the caption drawn over that line near its left end. Only a frame:
// the controls it surrounds are its siblings, and it takes no mouse input.

#include <QGroupBox>

namespace quorvane {

class CQtGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  CQtGroupBox(const QString& caption, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The frame's outer rectangle and the caption's text rectangle, in the box's coordinates.
  QRect FrameRect() const;
  QRect CaptionRect() const;
};

}  // namespace quorvane
