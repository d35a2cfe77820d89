#pragma once
// A canvas that records every drawing call in order, with the pen, brush, font and text state
// in force at the time, so tests can check a plot's geometry exactly.

#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace quorvane {

enum class CanvasOp { FillRect, Line, Text, CenteredText, Ellipse, Rectangle, Pixel };

struct CCanvasCall {
  CanvasOp op;
  CRect rect;    // FillRect, CenteredText, Ellipse, Rectangle; Line: from (left, top) to (right,
                 // bottom)
  CPoint point;  // Text, Pixel
  std::string text;  // Text, CenteredText
  CColor color;      // FillRect and Pixel colour, text colour for the two text calls
  CPen pen;
  CColor brush;
  CFontSpec font;
  bool transparentText = false;
};

class CRecordingCanvas : public CCanvas {
 public:
  const std::vector<CCanvasCall>& Calls() const { return m_calls; }
  // The calls of one kind, in order.
  std::vector<CCanvasCall> CallsOf(CanvasOp op) const;

  void SelectPen(const CPen& pen) override { m_pen = pen; }
  void SelectBrush(CColor color) override { m_brush = color; }
  void SelectFont(const CFontSpec& font) override { m_font = font; }
  void SetTextColor(CColor color) override { m_textColor = color; }
  void SetTransparentText(bool transparent) override { m_bTransparent = transparent; }
  void FillRect(const CRect& rect, CColor color) override;
  void MoveTo(int x, int y) override { m_position = CPoint{x, y}; }
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, const std::string& text) override;
  void DrawTextCentered(const CRect& rect, const std::string& text) override;
  void Ellipse(const CRect& rect) override;
  void Rectangle(const CRect& rect) override;
  void SetPixel(int x, int y, CColor color) override;

 private:
  CCanvasCall Call(CanvasOp op) const;

  std::vector<CCanvasCall> m_calls;
  CPen m_pen;
  CColor m_brush{255, 255, 255};
  CFontSpec m_font;
  CColor m_textColor;
  bool m_bTransparent = false;
  CPoint m_position;
};

}  // namespace quorvane
