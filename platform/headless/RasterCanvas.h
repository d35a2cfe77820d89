#pragma once
// A canvas that rasterises into an RGB buffer of a fixed size, for pixel tests and benchmarks.
// It follows the off-screen bitmap rules the plots are drawn for: a line leaves out its end
// point, rectangles and ellipses leave out their right and bottom edges, a dotted pen draws one
// pixel on and one off from each line's start, and everything is clipped to the buffer.
// There is no font engine: text calls draw nothing (the recording canvas checks text instead).

#include <cstdint>
#include <vector>

#include "platform/Canvas.h"

namespace quorvane {

class CRasterCanvas : public CCanvas {
 public:
  // A buffer of width by height pixels, all of the background colour (a fresh bitmap is black).
  CRasterCanvas(int width, int height, CColor background = Rgb(0, 0, 0));

  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  // The colour at (x, y); the caller keeps (x, y) inside the buffer.
  CColor Pixel(int x, int y) const;
  // How many pixels have this colour.
  std::size_t Count(CColor color) const;

  void SelectPen(const CPen& pen) override { m_pen = pen; }
  void SelectBrush(CColor color) override { m_brush = color; }
  void SelectFont(const CFontSpec&) override {}
  void SetTextColor(CColor) override {}
  void SetTransparentText(bool) override {}
  void FillRect(const CRect& rect, CColor color) override;
  void MoveTo(int x, int y) override { m_position = CPoint{x, y}; }
  void LineTo(int x, int y) override;
  void TextOut(int, int, const std::string&) override {}
  void DrawTextCentered(const CRect&, const std::string&) override {}
  // Both are filled with the brush and get a one-pixel outline in the pen's colour, whatever
  // the pen's width or style.
  void Ellipse(const CRect& rect) override;
  void Rectangle(const CRect& rect) override;
  void SetPixel(int x, int y, CColor color) override;

 private:
  // A pen dot at (x, y): one pixel, or a width by width square for a wider pen.
  void Stamp(int x, int y);
  CRect Clip(const CRect& rect) const;

  int m_nWidth;
  int m_nHeight;
  std::vector<CColor> m_pixels;  // row by row
  CPen m_pen;
  CColor m_brush{255, 255, 255};
  CPoint m_position;
};

}  // namespace quorvane
