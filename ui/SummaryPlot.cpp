#include "ui/SummaryPlot.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/NumberConversion.h"
#include "ui/CurvePlotFrame.h"
#include "ui/DecadeBounds.h"
#include "ui/PlotPixels.h"

namespace quorvane {

CSummaryPlot::CState CSummaryPlot::Snapshot() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_state;
}

void CSummaryPlot::SetErrors(const CDoubleArray& errors, std::uint32_t multiplier, int mode) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_state.m_aX.RemoveAll();
    m_state.m_aY.RemoveAll();
    for (std::size_t i = 0; i < errors.GetSize(); ++i) {
      m_state.m_aX.Add(static_cast<double>(i + 1));
      m_state.m_aY.Add(errors[i]);
    }
    RescaleLocked(multiplier, mode);
  }
  Invalidate();
}

void CSummaryPlot::Rescale(std::uint32_t multiplier, int mode) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    RescaleLocked(multiplier, mode);
  }
  Invalidate();
}

void CSummaryPlot::RescaleLocked(std::uint32_t multiplier, int mode) {
  CState& s = m_state;
  s.m_nMode = mode;
  if (mode < 0 || mode > 2) return;
  s.m_nXMultiplier = multiplier;
  if (const auto y = ScanPlaceable(s.m_aY.Values())) {
    s.m_dYUpper = RaiseByDecades(s.m_dYUpper, std::log10(y->max));
    s.m_dYLower = LowerByDecades(s.m_dYLower, std::log10(y->min));
  }
}

void CSummaryPlot::Clear() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_state.m_aX.RemoveAll();
  m_state.m_aY.RemoveAll();
}

CAxisBounds CSummaryPlot::YBounds() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return CAxisBounds{m_state.m_dYLower, m_state.m_dYUpper};
}

void CSummaryPlot::SetYBounds(CAxisBounds bounds) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_state.m_dYLower = bounds.lower;
  m_state.m_dYUpper = bounds.upper;
}

std::uint32_t CSummaryPlot::Multiplier() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_state.m_nXMultiplier;
}

void CSummaryPlot::SetMultiplier(std::uint32_t multiplier) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_state.m_nXMultiplier = multiplier;
}

std::string CSummaryPlot::Title(int mode, std::uint32_t multiplier) {
  const std::string scale = " (x" + FormatUnsigned(multiplier) + ")";
  if (mode == 2) return "Average Sum Square Errors vs. Number of RBF Units" + scale;
  if (mode == 0 || mode == 1) return "Average Sum Square Errors vs. Number of Trials" + scale;
  return {};
}

void CSummaryPlot::OnPaint(CCanvas& canvas) {
  Draw(canvas, View() ? View()->ClientSize() : CSize{});
}

void CSummaryPlot::Draw(CCanvas& canvas, CSize client) {
  CState state;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_state.m_rcPlot = CurvePlotArea(CRect{0, 0, client.cx, client.cy});
    state = m_state;
  }
  DrawState(state, canvas, client);
}

void CSummaryPlot::DrawState(const CState& s, CCanvas& canvas, CSize size) {
  const CRect client{0, 0, size.cx, size.cy};
  const CRect rc = CurvePlotArea(client);
  // Local spans, so the lists' ends need no reloading after every (virtual) canvas call.
  const std::span<const double> xs(s.m_aX.Values()), ys(s.m_aY.Values());
  const double yUpper = s.m_dYUpper, yLower = s.m_dYLower;
  const std::uint32_t multiplier = s.m_nXMultiplier;

  DrawBackgroundAndTitle(canvas, client, Title(s.m_nMode, multiplier));
  const int ystep = rc.Height() / 5, xstep = rc.Width() / 10;
  SelectGridPen(canvas);
  DrawDecadeLines(canvas, rc, ystep, 5);
  for (int j = 1; j <= 9; ++j) DrawVerticalLine(canvas, rc, rc.left + j * xstep);

  DrawYBases(canvas, client, rc, ystep, 5);
  for (int i = 0; i <= 10; ++i)
    canvas.TextOut(rc.left + i * xstep - (i < 10 ? 3 : 4), rc.bottom + 4,
                   FormatUnsigned(static_cast<std::uint32_t>(i)));
  DrawYExponents(canvas, client, rc, ystep, 5, yUpper, yLower, 0.2);
  DrawFrame(canvas, rc);

  // A multiplier of 0 or equal Y bounds leave nowhere to place a point: the axes alone.
  const double xLength = multiplier * 10.0, ySpan = yUpper - yLower;
  if (multiplier == 0 || ySpan == 0.0 || !std::isfinite(ySpan)) return;
  auto place = [&](std::size_t i, CPoint& p) {
    if (!std::isfinite(xs[i]) || !HasFiniteLog(ys[i])) return false;
    const double px = rc.left + (rc.right - rc.left) * xs[i] / xLength;
    const double py = rc.bottom - (std::log10(ys[i]) - yLower) * (rc.bottom - rc.top) / ySpan;
    if (!std::isfinite(py)) return false;
    p = CPoint{TruncToPixel(px), TruncToPixel(py)};
    return true;
  };
  auto marker = [&](CPoint p) { canvas.Ellipse(CRect{p.x - 3, p.y - 3, p.x + 3, p.y + 3}); };

  canvas.SelectBrush(s.m_brMarker);
  canvas.SelectPen(s.m_penMarker);
  const std::size_t n = std::min(xs.size(), ys.size());
  CPoint previous;
  bool hasPrevious = n > 0 && place(0, previous);
  if (hasPrevious) marker(previous);
  for (std::size_t i = 1; i < n; ++i) {
    CPoint p;
    const bool placed = place(i, p);
    if (placed && hasPrevious) {
      canvas.SelectPen(s.m_penCurve);
      canvas.MoveTo(previous.x, previous.y);
      canvas.LineTo(p.x, p.y);
      canvas.SelectPen(s.m_penMarker);
      marker(previous);
    }
    if (placed) marker(p);
    previous = p;
    hasPrevious = placed;
  }
}

}  // namespace quorvane
