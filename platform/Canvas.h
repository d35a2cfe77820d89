#pragma once
// The drawing surface a panel paints on. Coordinates are client pixels; the current pen draws
// lines and outlines, the current brush fills ellipses and rectangles, and text uses the current
// font and text colour. The Qt host paints into an off-screen image; the headless host records.

#include <string>

#include "platform/Geometry.h"

namespace quorvane {

enum class PenStyle { Solid, Dot };

struct CPen {
  PenStyle style = PenStyle::Solid;
  int width = 1;
  CColor color;
  bool operator==(const CPen&) const = default;
};

struct CFontSpec {
  std::string face;
  int points = 8;
  bool operator==(const CFontSpec&) const = default;
};

class CCanvas {
 public:
  virtual ~CCanvas() = default;

  virtual void SelectPen(const CPen& pen) = 0;
  virtual void SelectBrush(CColor color) = 0;
  virtual void SelectFont(const CFontSpec& font) = 0;
  virtual void SetTextColor(CColor color) = 0;
  // Text drawn without filling its background.
  virtual void SetTransparentText(bool transparent) = 0;

  virtual void FillRect(const CRect& rect, CColor color) = 0;
  virtual void MoveTo(int x, int y) = 0;
  // A line from the current position to (x, y), which becomes the current position; the end
  // point itself is not drawn.
  virtual void LineTo(int x, int y) = 0;
  // Text whose top-left corner is at (x, y).
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  // One line of text centred horizontally at the top of the rectangle.
  virtual void DrawTextCentered(const CRect& rect, const std::string& text) = 0;
  virtual void Ellipse(const CRect& rect) = 0;
  virtual void Rectangle(const CRect& rect) = 0;
  virtual void SetPixel(int x, int y, CColor color) = 0;
};

}  // namespace quorvane
