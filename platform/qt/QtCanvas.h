#pragma once
// A CCanvas that paints on a Qt paint device (the panels' off-screen image) with the semantics
// the plots were written for: aliased drawing, line end points left out, rectangles and
// ellipses inside right/bottom edges that lie outside, text placed by its top-left corner.
// The device must outlive the canvas and must not be painted on by anyone else meanwhile. On
// an image, single pixels are written straight into it and small figures are stamped
// (QtFigureStamps.h), with the same pixels as QPainter's.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include "platform/Canvas.h"
#include "platform/qt/QtFigureStamps.h"

class QImage;
class QPaintDevice;

namespace quorvane {

class CQtCanvas : public CCanvas {
 public:
  explicit CQtCanvas(QPaintDevice& device);

  void SelectPen(const CPen& pen) override;
  void SelectBrush(CColor color) override;
  void SelectFont(const CFontSpec& font) override;
  void SetTextColor(CColor color) override;
  void SetTransparentText(bool transparent) override;

  void FillRect(const CRect& rect, CColor color) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, const std::string& text) override;
  void DrawTextCentered(const CRect& rect, const std::string& text) override;
  void Ellipse(const CRect& rect) override;
  void Rectangle(const CRect& rect) override;
  void SetPixel(int x, int y, CColor color) override;

 private:
  void UseShapeTools();
  void UseTextTools();
  // The rectangle whose outline covers exactly rect's pixels with a one-pixel pen.
  static QRect OutlineRect(const CRect& rect);
  // The device when it is an image whose pixels can be written directly, else null.
  static QImage* DirectImage(QPaintDevice& device);

  QImage* m_pImage;
  CQtFigureStamps m_stamps;
  QPainter m_painter;
  QPen m_pen;
  QBrush m_brush;
  QColor m_textColor;
  bool m_bTransparentText = false;
  QPoint m_position;
};

}  // namespace quorvane
