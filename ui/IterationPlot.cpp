/*
 * Stores error curves, fits the axis bounds to them and draws them on two logarithmic axes. New
 * points and their bounds change within one hold of the lock, so a snapshot cannot pair new points
 * with old bounds. The drawing functions are static and see just the state passed in, which lets
 * the same code paint the panel and a picture made elsewhere.
 */
#include "ui/IterationPlot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "platform/NumberConversion.h"
#include "ui/CurvePlotModes.h"
#include "ui/DecadeBounds.h"
#include "ui/PlotPixels.h"

namespace quorvane {

void CIterationPlot::SetHistory(const CDoubleArray& errors, int mode) {
  ShowPoints(errors, false, mode);
}

// The appended X values start at 1 again, which is how DrawPoints finds where a further curve
// begins.
void CIterationPlot::AddCurve(const CDoubleArray& errors, int mode) {
  ShowPoints(errors, true, mode);
}

void CIterationPlot::ShowPoints(const CDoubleArray& errors, bool append, int mode) {
  Change([&](CState& s) {
    ShowErrors(s, errors, append);
    RescaleState(s, mode);
  });
  // Requested after Change has released the lock: painting takes the same lock, and a std::mutex
  // is not recursive.
  Invalidate();
}

void CIterationPlot::Rescale(int mode) {
  Change([&](CState& s) { RescaleState(s, mode); });
  Invalidate();
}

// The caller holds the lock, through Change. An unknown mode is still stored, so that DrawPoints
// finds no row for it and draws no curve.
void CIterationPlot::RescaleState(CState& s, int mode) {
  s.m_nMode = mode;
  const CIterationPlotMode* row = IterationPlotModeAt(mode);
  if (!row) return;
  const auto y = ScanPlaceable(s.m_aY.Values());
  const auto x = ScanPlaceable(s.m_aX.Values());
  if (y && row->exactYBounds) {
    s.m_dYUpper = std::log10(y->max);
    s.m_dYLower = std::log10(y->min);
  } else if (y) {
    // These bounds widen but never shrink: from 1 and -3, errors between 0.0004 and 250 (exponents
    // -3.4 and 2.4) give 3 and -4.
    s.m_dYUpper = RaiseByDecades(s.m_dYUpper, std::log10(y->max));
    s.m_dYLower = LowerByDecades(s.m_dYLower, std::log10(y->min));
  }
  // Widened in every known mode, while the lower bound stays: 1500 iterations (exponent 3.18) move
  // it from 3 to 4.
  if (x) s.m_dXUpper = RaiseByDecades(s.m_dXUpper, std::log10(x->max));
}

CAxisBounds CIterationPlot::XBounds() const {
  return Read([](const CState& s) { return CAxisBounds{s.m_dXLower, s.m_dXUpper}; });
}

void CIterationPlot::SetXBounds(CAxisBounds bounds) {
  Change([&](CState& s) {
    s.m_dXLower = bounds.lower;
    s.m_dXUpper = bounds.upper;
  });
}

void CIterationPlot::DrawXGrid(CCanvas& canvas, const CCurvePlotLayout& layout) {
  const CRect& rc = layout.plot;
  const int xstep = layout.xstep;
  for (int d = 0; d <= 3; ++d) DrawVerticalLine(canvas, rc, rc.left + d * xstep);
  // k = 1 and k = 10 are left out, as they fall on the division lines just drawn.
  for (int d = 0; d < 3; ++d)
    for (int k = 2; k <= 9; ++k)
      DrawVerticalLine(canvas, rc, TruncToPixel(rc.left + d * xstep + std::log10(k) * xstep));
}

void CIterationPlot::DrawXLabels(const CState& s, CCanvas& canvas, const CCurvePlotLayout& layout) {
  const CRect& rc = layout.plot;
  const int xstep = layout.xstep;
  for (int i = 0; i <= 3; ++i) canvas.TextOut(rc.left + i * xstep - 11, rc.bottom + 4, "10");
  canvas.SelectFont(CFontSpec{kPlotFace, kExponentPoints});
  // Bounds 0 and 4 give the exponents 0.0, 1.3, 2.7 and 4.0.
  for (int i = 0; i <= 3; ++i)
    canvas.TextOut(rc.left + i * xstep + 1, rc.bottom,
                   FormatFixed(s.m_dXLower + (s.m_dXUpper - s.m_dXLower) * i / 3, 1));
}

void CIterationPlot::DrawPoints(const CState& s, CCanvas& canvas, const CCurvePlotLayout& layout) {
  const CRect& rc = layout.plot;
  // Local spans, so the lists' ends need no reloading after every (virtual) canvas call.
  const std::span<const double> xs(s.m_aX.Values()), ys(s.m_aY.Values());
  const double xUpper = s.m_dXUpper, xLower = s.m_dXLower;
  const CIterationPlotMode* row = IterationPlotModeAt(s.m_nMode);
  // Equal or unbounded spans leave nowhere to place a point: the axes are drawn alone.
  const CLogRows rows(rc, s.m_dYUpper, s.m_dYLower);
  const double xSpan = xUpper - xLower;
  if (xSpan == 0.0 || !rows.Spans() || !std::isfinite(xSpan)) return;
  if (!row) return;
  // The plot area's edges as doubles, converted once rather than for every point.
  const double left = rc.left, width = rc.right - rc.left;
  // Gives false, leaving p alone, when either coordinate has no pixel. With left 45, width 342 and
  // X bounds 0 to 3, iteration 10 lands at 45 + 1 * 342 / 3 = 159.
  auto place = [&](std::size_t i, CPoint& p) {
    if (!HasFiniteLog(xs[i])) return false;
    const double px = left + (std::log10(xs[i]) - xLower) * width / xSpan;
    const std::optional<int> py = rows.Row(ys[i]);
    if (!std::isfinite(px) || !py) return false;
    p = CPoint{TruncToPixel(px), *py};
    return true;
  };
  canvas.SelectBrush(s.m_brMarker);
  canvas.SelectPen(s.m_penCurve);
  // A point that cannot be placed breaks the curve; with multiple curves each X of exactly 1
  // starts a new one.
  const bool curvePerStart = row->curvePerStart;
  bool joined = false;
  const std::size_t n = std::min(xs.size(), ys.size());
  for (std::size_t i = 0; i < n; ++i) {
    CPoint p;
    if (!place(i, p)) {
      joined = false;
      continue;
    }
    // LineTo continues from the previous point. X values 1, 2, 3, 1, 2 make two curves with
    // curvePerStart, otherwise one.
    if (joined && !(curvePerStart && xs[i] == 1.0))
      canvas.LineTo(p.x, p.y);
    else
      canvas.MoveTo(p.x, p.y);
    joined = true;
  }
}

}  // namespace quorvane
