#pragma once
// The parts that the iteration error plot and the trials and units plot draw alike: the white
// background with the title, the plot area inside the margins, the dotted decade grid lines,
// the "10" bases with their exponents down the Y axis, and the 2-pixel black frame.

#include <string>

#include "platform/Canvas.h"

namespace quorvane {

constexpr const char* kPlotFace = "Times New Roman";
constexpr int kTitlePoints = 11;
constexpr int kLabelPoints = 10;
constexpr int kExponentPoints = 7;

// The plot area inside a client rectangle: 45 pixels left, 20 above and below, 13 right.
CRect CurvePlotArea(const CRect& client);

// Fills the client white, sets black text on a transparent background and, unless the title
// is empty, centres it in the band of 20 pixels at the top, 40 pixels in from the left.
void DrawBackgroundAndTitle(CCanvas& canvas, const CRect& client, const std::string& title);

// Selects the dotted grey grid pen.
void SelectGridPen(CCanvas& canvas);
// Horizontal grid lines for each of the decades, ystep pixels high, counted up from the
// bottom: one at log10(k) of the way up each decade for k from 1 to 10.
void DrawDecadeLines(CCanvas& canvas, const CRect& plot, int ystep, int decades);
// A vertical grid line at x across the plot area.
void DrawVerticalLine(CCanvas& canvas, const CRect& plot, int x);

// The base "10" beside each of the decades + 1 Y divisions (10-point font).
void DrawYBases(CCanvas& canvas, const CRect& client, const CRect& plot, int ystep, int decades);
// The exponent of each Y division, upper - (upper - lower) * i * share, "%.2f" (7-point font).
void DrawYExponents(CCanvas& canvas, const CRect& client, const CRect& plot, int ystep, int decades,
                    double upper, double lower, double share);

void DrawFrame(CCanvas& canvas, const CRect& plot);

}  // namespace quorvane
