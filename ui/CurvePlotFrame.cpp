/*
 * Turns a client size into a plot area with whole-pixel grid steps, then draws what surrounds a
 * curve plot's points. Nothing is kept here between calls, but the canvas keeps its selected pen,
 * font and text colour. The grid lines therefore come out in whatever pen was selected last, so
 * SelectGridPen has to run before them.
 */
#include "ui/CurvePlotFrame.h"

#include <cmath>

#include "platform/NumberConversion.h"
#include "ui/PlotPixels.h"

namespace quorvane {

CRect CurvePlotArea(const CRect& client) {
  return CRect{client.left + 45, client.top + 20, client.right - 13, client.bottom - 20};
}

// The initialisers follow the order of declaration, since plot needs client and the steps need
// plot. A 400 x 240 client with 4 decades and 3 divisions gives a 342 x 200 plot, ystep 50 and
// xstep 114.
CCurvePlotLayout::CCurvePlotLayout(CSize size, int decades, int xDivisions)
    : client{0, 0, size.cx, size.cy},
      plot(CurvePlotArea(client)),
      yDecades(decades),
      ystep(plot.Height() / decades),
      xstep(plot.Width() / xDivisions) {}

void DrawBackgroundAndTitle(CCanvas& canvas, const CRect& client, const std::string& title) {
  canvas.FillRect(client, Rgb(255, 255, 255));
  canvas.SetTransparentText(true);
  canvas.SetTextColor(Rgb(0, 0, 0));
  // Colour and transparency are set before this return because the axis labels need them even
  // without a title.
  if (title.empty()) return;
  canvas.SelectFont(CFontSpec{kPlotFace, kTitlePoints});
  canvas.DrawTextCentered(CRect{client.left + 40, client.top, client.right, client.top + 20},
                          title);
}

void SelectGridPen(CCanvas& canvas) {
  canvas.SelectPen(CPen{PenStyle::Dot, 1, Rgb(210, 210, 210)});
}

void DrawDecadeLines(CCanvas& canvas, const CCurvePlotLayout& layout) {
  const CRect& plot = layout.plot;
  const int ystep = layout.ystep;
  // k = 10 lands on the next decade's k = 1; in the last decade it draws the top line.
  for (int d = 0; d < layout.yDecades; ++d)
    for (int k = 1; k <= 10; ++k) {
      const int y = TruncToPixel(plot.bottom - d * ystep - std::log10(k) * ystep);
      canvas.MoveTo(plot.left, y);
      canvas.LineTo(plot.right, y);
    }
}

void DrawVerticalLine(CCanvas& canvas, const CRect& plot, int x) {
  canvas.MoveTo(x, plot.top);
  canvas.LineTo(x, plot.bottom);
}

void DrawYBases(CCanvas& canvas, const CCurvePlotLayout& layout) {
  canvas.SelectFont(CFontSpec{kPlotFace, kLabelPoints});
  for (int i = 0; i <= layout.yDecades; ++i)
    canvas.TextOut(layout.client.left + 5, layout.plot.top + i * layout.ystep - 5, "10");
}

void DrawYExponents(CCanvas& canvas, const CCurvePlotLayout& layout, double upper, double lower) {
  // 1 / 4 and 1 / 5 are the shares 0.25 and 0.2 to the bit.
  const double share = 1.0 / layout.yDecades;
  canvas.SelectFont(CFontSpec{kPlotFace, kExponentPoints});
  // i runs from the top down: bounds 1 and -3 over 4 decades give 1.00, 0.00, -1.00, -2.00 and
  // -3.00.
  for (int i = 0; i <= layout.yDecades; ++i)
    canvas.TextOut(layout.client.left + 18, layout.plot.top + i * layout.ystep - 9,
                   FormatFixed(upper - (upper - lower) * i * share, 2));
}

void DrawFrame(CCanvas& canvas, const CRect& plot) {
  canvas.SelectPen(CPen{PenStyle::Solid, 2, Rgb(0, 0, 0)});
  canvas.MoveTo(plot.left, plot.top);
  canvas.LineTo(plot.left, plot.bottom);
  canvas.LineTo(plot.right, plot.bottom);
  canvas.LineTo(plot.right, plot.top);
  canvas.LineTo(plot.left, plot.top);
}

}  // namespace quorvane
