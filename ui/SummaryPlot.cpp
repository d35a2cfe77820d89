/*
 * Keeps the summary curve's points, scale and title in step, and draws them on a logarithmic Y
 * axis. The setters edit the state inside Change, and the Draw functions work from the state and
 * layout passed to them. The title carries the multiplier, so whatever changes the multiplier or
 * the mode must rebuild it.
 */
#include "ui/SummaryPlot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "platform/NumberConversion.h"
#include "ui/CurvePlotModes.h"
#include "ui/DecadeBounds.h"
#include "ui/PlotPixels.h"

namespace quorvane {

void CSummaryPlot::SetErrors(const CDoubleArray& errors, std::uint32_t multiplier, int mode) {
  // Points and scale change within one call, so the bounds are widened from the new points.
  Change([&](CState& s) {
    ShowErrors(s, errors, false);
    RescaleState(s, multiplier, mode);
  });
  Invalidate();
}

void CSummaryPlot::Rescale(std::uint32_t multiplier, int mode) {
  Change([&](CState& s) { RescaleState(s, multiplier, mode); });
  Invalidate();
}

void CSummaryPlot::RescaleState(CState& s, std::uint32_t multiplier, int mode) {
  s.m_nMode = mode;
  // A mode without a row keeps the earlier multiplier and bounds, and its title becomes empty.
  if (SummaryPlotModeAt(mode)) {
    s.m_nXMultiplier = multiplier;
    // Bounds only widen here; without a placeable value they stay as they are.
    if (const auto y = ScanPlaceable(s.m_aY.Values())) {
      s.m_dYUpper = RaiseByDecades(s.m_dYUpper, std::log10(y->max));
      s.m_dYLower = LowerByDecades(s.m_dYLower, std::log10(y->min));
    }
  }
  s.m_strTitle = Title(s);
}

std::uint32_t CSummaryPlot::Multiplier() const {
  return Read([](const CState& s) { return s.m_nXMultiplier; });
}

void CSummaryPlot::SetMultiplier(std::uint32_t multiplier) {
  Change([&](CState& s) {
    s.m_nXMultiplier = multiplier;
    s.m_strTitle = Title(s);
  });
}

std::string CSummaryPlot::Title(const CState& s) {
  const CSummaryPlotMode* row = SummaryPlotModeAt(s.m_nMode);
  if (!row) return {};
  return row->title + (" (x" + FormatUnsigned(s.m_nXMultiplier) + ")");
}

void CSummaryPlot::DrawXGrid(CCanvas& canvas, const CCurvePlotLayout& layout) {
  for (int j = 1; j <= 9; ++j)
    DrawVerticalLine(canvas, layout.plot, layout.plot.left + j * layout.xstep);
}

// Labels stay 0 to 10 whatever the multiplier: at x5, label 3 stands for 15. The wider "10" shifts
// one pixel further left.
void CSummaryPlot::DrawXLabels(const CState&, CCanvas& canvas, const CCurvePlotLayout& layout) {
  const CRect& rc = layout.plot;
  for (int i = 0; i <= 10; ++i)
    canvas.TextOut(rc.left + i * layout.xstep - (i < 10 ? 3 : 4), rc.bottom + 4,
                   FormatUnsigned(static_cast<std::uint32_t>(i)));
}

void CSummaryPlot::DrawPoints(const CState& s, CCanvas& canvas, const CCurvePlotLayout& layout) {
  const CRect& rc = layout.plot;
  // Local spans, so the lists' ends need no reloading after every (virtual) canvas call.
  const std::span<const double> xs(s.m_aX.Values()), ys(s.m_aY.Values());
  const std::uint32_t multiplier = s.m_nXMultiplier;
  // A multiplier of 0 or equal Y bounds leave nowhere to place a point: the axes alone.
  const CLogRows rows(rc, s.m_dYUpper, s.m_dYLower);
  // Computed as double, so a large multiplier cannot wrap. With multiplier 2 the axis spans 20,
  // and x = 5 lands a quarter of the way across.
  const double xLength = multiplier * 10.0;
  if (multiplier == 0 || !rows.Spans()) return;
  auto place = [&](std::size_t i, CPoint& p) {
    if (!std::isfinite(xs[i])) return false;
    const double px = rc.left + (rc.right - rc.left) * xs[i] / xLength;
    const std::optional<int> py = rows.Row(ys[i]);
    if (!py) return false;
    p = CPoint{TruncToPixel(px), *py};
    return true;
  };
  auto marker = [&](CPoint p) { canvas.Ellipse(CRect{p.x - 3, p.y - 3, p.x + 3, p.y + 3}); };

  canvas.SelectBrush(s.m_brMarker);
  canvas.SelectPen(s.m_penMarker);
  const std::size_t n = std::min(xs.size(), ys.size());
  CPoint previous;
  // Testing n first keeps place from reading an empty list.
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
      // The line just drawn runs over the previous marker, so that marker is painted again on top.
      marker(previous);
    }
    if (placed) marker(p);
    previous = p;
    // A point that cannot be placed breaks the curve: no line reaches it or leaves it, and its
    // unset position is never used.
    hasPrevious = placed;
  }
}

}  // namespace quorvane
