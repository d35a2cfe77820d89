#include "ui/CurvePlotFrame.h"

#include <cmath>

#include "platform/NumberConversion.h"
#include "ui/PlotPixels.h"

namespace quorvane {

CRect CurvePlotArea(const CRect& client) {
  return CRect{client.left + 45, client.top + 20, client.right - 13, client.bottom - 20};
}

void DrawBackgroundAndTitle(CCanvas& canvas, const CRect& client, const std::string& title) {
  canvas.FillRect(client, Rgb(255, 255, 255));
  canvas.SetTransparentText(true);
  canvas.SetTextColor(Rgb(0, 0, 0));
  if (title.empty()) return;
  canvas.SelectFont(CFontSpec{kPlotFace, kTitlePoints});
  canvas.DrawTextCentered(CRect{client.left + 40, client.top, client.right, client.top + 20},
                          title);
}

void SelectGridPen(CCanvas& canvas) {
  canvas.SelectPen(CPen{PenStyle::Dot, 1, Rgb(210, 210, 210)});
}

void DrawDecadeLines(CCanvas& canvas, const CRect& plot, int ystep, int decades) {
  for (int d = 0; d < decades; ++d)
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

void DrawYBases(CCanvas& canvas, const CRect& client, const CRect& plot, int ystep, int decades) {
  canvas.SelectFont(CFontSpec{kPlotFace, kLabelPoints});
  for (int i = 0; i <= decades; ++i)
    canvas.TextOut(client.left + 5, plot.top + i * ystep - 5, "10");
}

void DrawYExponents(CCanvas& canvas, const CRect& client, const CRect& plot, int ystep, int decades,
                    double upper, double lower, double share) {
  canvas.SelectFont(CFontSpec{kPlotFace, kExponentPoints});
  for (int i = 0; i <= decades; ++i)
    canvas.TextOut(client.left + 18, plot.top + i * ystep - 9,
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
