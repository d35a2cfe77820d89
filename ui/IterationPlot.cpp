#include "ui/IterationPlot.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/NumberConversion.h"
#include "ui/CurvePlotFrame.h"
#include "ui/DecadeBounds.h"
#include "ui/PlotPixels.h"

namespace quorvane {

CIterationPlot::CState CIterationPlot::Snapshot() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_state;
}

void CIterationPlot::SetHistory(const CDoubleArray& errors, int mode) {
  ShowPoints(errors, false, mode);
}

void CIterationPlot::AddCurve(const CDoubleArray& errors, int mode) {
  ShowPoints(errors, true, mode);
}

void CIterationPlot::ShowPoints(const CDoubleArray& errors, bool append, int mode) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!append) {
      m_state.m_aX.RemoveAll();
      m_state.m_aY.RemoveAll();
    }
    for (std::size_t i = 0; i < errors.GetSize(); ++i) {
      m_state.m_aX.Add(static_cast<double>(i + 1));
      m_state.m_aY.Add(errors[i]);
    }
    RescaleLocked(mode);
  }
  Invalidate();
}

void CIterationPlot::Rescale(int mode) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    RescaleLocked(mode);
  }
  Invalidate();
}

void CIterationPlot::RescaleLocked(int mode) {
  CState& s = m_state;
  s.m_nMode = mode;
  if (mode < 0 || mode > 2) return;
  const auto y = ScanPlaceable(s.m_aY.Values());
  const auto x = ScanPlaceable(s.m_aX.Values());
  if (y && s.m_nMode == 2) {
    s.m_dYUpper = std::log10(y->max);
    s.m_dYLower = std::log10(y->min);
  } else if (y) {
    s.m_dYUpper = RaiseByDecades(s.m_dYUpper, std::log10(y->max));
    s.m_dYLower = LowerByDecades(s.m_dYLower, std::log10(y->min));
  }
  if (x) s.m_dXUpper = RaiseByDecades(s.m_dXUpper, std::log10(x->max));
}

void CIterationPlot::Clear() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_state.m_aX.RemoveAll();
  m_state.m_aY.RemoveAll();
}

CAxisBounds CIterationPlot::XBounds() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return CAxisBounds{m_state.m_dXLower, m_state.m_dXUpper};
}

void CIterationPlot::SetXBounds(CAxisBounds bounds) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_state.m_dXLower = bounds.lower;
  m_state.m_dXUpper = bounds.upper;
}

CAxisBounds CIterationPlot::YBounds() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return CAxisBounds{m_state.m_dYLower, m_state.m_dYUpper};
}

void CIterationPlot::SetYBounds(CAxisBounds bounds) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_state.m_dYLower = bounds.lower;
  m_state.m_dYUpper = bounds.upper;
}

void CIterationPlot::OnPaint(CCanvas& canvas) {
  Draw(canvas, View() ? View()->ClientSize() : CSize{});
}

void CIterationPlot::Draw(CCanvas& canvas, CSize client) {
  CState state;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_state.m_rcPlot = CurvePlotArea(CRect{0, 0, client.cx, client.cy});
    state = m_state;
  }
  DrawState(state, canvas, client);
}

void CIterationPlot::DrawState(const CState& s, CCanvas& canvas, CSize size) {
  const CRect client{0, 0, size.cx, size.cy};
  const CRect rc = CurvePlotArea(client);
  // Local spans, so the lists' ends need no reloading after every (virtual) canvas call.
  const std::span<const double> xs(s.m_aX.Values()), ys(s.m_aY.Values());
  const double yUpper = s.m_dYUpper, yLower = s.m_dYLower;
  const double xUpper = s.m_dXUpper, xLower = s.m_dXLower;
  const int mode = s.m_nMode;

  DrawBackgroundAndTitle(canvas, client, kIterationPlotTitle);
  const int ystep = rc.Height() / 4, xstep = rc.Width() / 3;
  SelectGridPen(canvas);
  DrawDecadeLines(canvas, rc, ystep, 4);
  for (int d = 0; d <= 3; ++d) DrawVerticalLine(canvas, rc, rc.left + d * xstep);
  for (int d = 0; d < 3; ++d)
    for (int k = 2; k <= 9; ++k)
      DrawVerticalLine(canvas, rc, TruncToPixel(rc.left + d * xstep + std::log10(k) * xstep));

  DrawYBases(canvas, client, rc, ystep, 4);
  for (int i = 0; i <= 3; ++i) canvas.TextOut(rc.left + i * xstep - 11, rc.bottom + 4, "10");
  canvas.SelectFont(CFontSpec{kPlotFace, kExponentPoints});
  for (int i = 0; i <= 3; ++i)
    canvas.TextOut(rc.left + i * xstep + 1, rc.bottom,
                   FormatFixed(xLower + (xUpper - xLower) * i / 3, 1));
  DrawYExponents(canvas, client, rc, ystep, 4, yUpper, yLower, 0.25);
  DrawFrame(canvas, rc);

  // Equal or unbounded spans leave nowhere to place a point: the axes are drawn alone.
  const double xSpan = xUpper - xLower, ySpan = yUpper - yLower;
  if (xSpan == 0.0 || ySpan == 0.0 || !std::isfinite(xSpan) || !std::isfinite(ySpan)) return;
  if (mode < 0 || mode > 2) return;
  // The plot area's edges as doubles, converted once rather than for every point.
  const double left = rc.left, width = rc.right - rc.left;
  const double bottom = rc.bottom, height = rc.bottom - rc.top;
  auto place = [&](std::size_t i, CPoint& p) {
    if (!HasFiniteLog(xs[i]) || !HasFiniteLog(ys[i])) return false;
    const double px = left + (std::log10(xs[i]) - xLower) * width / xSpan;
    const double py = bottom - (std::log10(ys[i]) - yLower) * height / ySpan;
    if (!std::isfinite(px) || !std::isfinite(py)) return false;
    p = CPoint{TruncToPixel(px), TruncToPixel(py)};
    return true;
  };
  canvas.SelectBrush(s.m_brMarker);
  canvas.SelectPen(s.m_penCurve);
  // A point that cannot be placed breaks the curve; with multiple curves each X of exactly 1
  // starts a new one.
  bool joined = false;
  const std::size_t n = std::min(xs.size(), ys.size());
  for (std::size_t i = 0; i < n; ++i) {
    CPoint p;
    if (!place(i, p)) {
      joined = false;
      continue;
    }
    if (joined && !(mode == 1 && xs[i] == 1.0))
      canvas.LineTo(p.x, p.y);
    else
      canvas.MoveTo(p.x, p.y);
    joined = true;
  }
}

}  // namespace quorvane
