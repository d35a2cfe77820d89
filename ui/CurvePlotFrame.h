#pragma once
// The parts that the iteration error plot and the trials and units plot draw alike: the white
// background with the title, the plot area inside the margins, the dotted decade grid lines,
// the "10" bases with their exponents down the Y axis, the 2-pixel black frame, and the rows
// of errors on the logarithmic Y axis.

#include <cmath>
#include <optional>
#include <string>

#include "platform/Canvas.h"
#include "ui/PlotPixels.h"

namespace quorvane {

constexpr const char* kPlotFace = "Times New Roman";
constexpr int kTitlePoints = 11;
constexpr int kLabelPoints = 10;
constexpr int kExponentPoints = 7;

// The plot area inside a client rectangle: 45 pixels left, 20 above and below, 13 right.
CRect CurvePlotArea(const CRect& client);

// One paint's layout of a curve plot: the client area, the plot area inside it, and the steps
// of its fixed grid in whole pixels (the plot area divided with truncation).
struct CCurvePlotLayout {
  CCurvePlotLayout(CSize size, int decades, int xDivisions);
  CRect client;
  CRect plot;
  int yDecades;
  int ystep;  // one Y decade
  int xstep;  // one X division
};

// Fills the client white, sets black text on a transparent background and, unless the title
// is empty, centres it in the band of 20 pixels at the top, 40 pixels in from the left.
void DrawBackgroundAndTitle(CCanvas& canvas, const CRect& client, const std::string& title);

// Selects the dotted grey grid pen.
void SelectGridPen(CCanvas& canvas);
// Horizontal grid lines for each Y decade, counted up from the bottom: one at log10(k) of the
// way up each decade for k from 1 to 10.
void DrawDecadeLines(CCanvas& canvas, const CCurvePlotLayout& layout);
// A vertical grid line at x across the plot area.
void DrawVerticalLine(CCanvas& canvas, const CRect& plot, int x);

// The base "10" beside each of the decades + 1 Y divisions (10-point font).
void DrawYBases(CCanvas& canvas, const CCurvePlotLayout& layout);
// The exponent of each Y division i, upper - (upper - lower) * i / decades, "%.2f" (7-point).
void DrawYExponents(CCanvas& canvas, const CCurvePlotLayout& layout, double upper, double lower);

void DrawFrame(CCanvas& canvas, const CRect& plot);

// The pixel rows of errors on a logarithmic Y axis from 10^lower at the plot's bottom to
// 10^upper at its top.
class CLogRows {
 public:
  CLogRows(const CRect& plot, double upper, double lower)
      : m_bottom(plot.bottom),
        m_height(plot.bottom - plot.top),
        m_lower(lower),
        m_span(upper - lower) {}
  // Whether the bounds leave a span to place errors in: not equal, not unbounded.
  bool Spans() const { return m_span != 0.0 && std::isfinite(m_span); }
  // The row of an error; none for one without a finite logarithm or a row beyond doubles.
  std::optional<int> Row(double error) const {
    if (!HasFiniteLog(error)) return std::nullopt;
    const double row = m_bottom - (std::log10(error) - m_lower) * m_height / m_span;
    if (!std::isfinite(row)) return std::nullopt;
    return TruncToPixel(row);
  }

 private:
  // The plot area's edges as doubles, converted once rather than for every point.
  double m_bottom, m_height, m_lower, m_span;
};

}  // namespace quorvane
