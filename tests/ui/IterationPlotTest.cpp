/*
 * Checks the plot of training errors against iterations, both on logarithmic axes, by drawing it
 * onto a canvas that records each call. Histories go in through SetHistory and AddCurve, which may
 * move the axis bounds; Draw then places the grid, labels and curve from those bounds. The mode
 * decides how: 0 is one curve, 1 is several, 2 is error correction, whose Y bounds follow the
 * data. Tests read the bounds from a snapshot and the drawing from the recorded calls, and the
 * last one checks pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/headless/RasterCanvas.h"
#include "support/CanvasCalls.h"
#include "ui/IterationPlot.h"

namespace quorvane {

namespace {

using Strings = std::vector<std::string>;
// The colours are how the tests tell lines apart: blue is the curve, grey the grid and black the
// frame.
constexpr CColor kBlue = Rgb(0, 0, 255);
constexpr CColor kGrid = Rgb(210, 210, 210);
constexpr CColor kBlack = Rgb(0, 0, 0);
// The panel's client size in the main window: 277 by 171 dialog units.
constexpr CSize kClient{415, 278};
// Its plot area is then (45, 20, 402, 258), with ystep 59 and xstep 119.

CDoubleArray Errors(std::vector<double> values) {
  CDoubleArray a;
  for (double v : values) a.Add(v);
  return a;
}

class IterationPlot : public ::testing::Test {
 protected:
  // Each paint gets a fresh canvas, so calls from an earlier drawing never mix into the counts.
  CRecordingCanvas Paint() {
    CRecordingCanvas canvas;
    plot.Draw(canvas, kClient);
    return canvas;
  }
  Strings YExponents() {
    Strings y;
    // Exponents of both axes share font size 7. Those of the Y axis all stand at x 18, while the X
    // axis begins at x 46, so this column separates them.
    for (const CCanvasCall& call : TextCallsInFont(Paint(), 7))
      if (call.point.x == 18) y.push_back(call.text);
    return y;
  }
  Strings XExponents() {
    Strings x;
    for (const CCanvasCall& call : TextCallsInFont(Paint(), 7))
      if (call.point.x != 18) x.push_back(call.text);
    return x;
  }
  // The pixel of a point, by the placing formula with the current bounds.
  CPoint PixelOf(double x, double y) const {
    // 357 and 238 are the width and height of the plot area. Bounds are logarithms, so only the
    // point itself goes through log10. The cast cuts off the fraction. Call this after the history
    // is set, as the bounds may move with it.
    const CIterationPlot::CState s = plot.Snapshot();
    return CPoint{
        static_cast<int>(45 + (std::log10(x) - s.m_dXLower) * 357 / (s.m_dXUpper - s.m_dXLower)),
        static_cast<int>(258 - (std::log10(y) - s.m_dYLower) * 238 / (s.m_dYUpper - s.m_dYLower))};
  }

  CIterationPlot plot;
};

TEST_F(IterationPlot, StartUpAxesWithoutACurve) {
  const CRecordingCanvas canvas = Paint();
  // The plot learns the client size only through Draw, so the paint has to come before this
  // snapshot.
  EXPECT_EQ(plot.Snapshot().m_rcPlot, (CRect{45, 20, 402, 258}));
  ASSERT_FALSE(canvas.Calls().empty());
  EXPECT_EQ(canvas.Calls()[0].op, CanvasOp::FillRect);
  EXPECT_EQ(canvas.Calls()[0].color, Rgb(255, 255, 255));
  auto titles = canvas.CallsOf(CanvasOp::CenteredText);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].text, "Average Sum Square Errors vs. Number of Iterations");
  EXPECT_EQ(titles[0].rect, (CRect{40, 0, 415, 20}));
  EXPECT_EQ(titles[0].font, (CFontSpec{"Times New Roman", 11}));
  EXPECT_TRUE(titles[0].transparentText);

  // Five labels run from the upper bound down to the lower one in four equal steps; the X axis has
  // four labels in three steps.
  EXPECT_EQ(YExponents(), (Strings{"1.00", "0.00", "-1.00", "-2.00", "-3.00"}));
  EXPECT_EQ(XExponents(), (Strings{"0.0", "1.0", "2.0", "3.0"}));
  std::vector<CPoint> bases;
  for (const CCanvasCall& call : TextCallsInFont(canvas, 10)) {
    EXPECT_EQ(call.text, "10");
    bases.push_back(call.point);
  }
  // Rows are 59 pixels apart, which is 238 / 4 cut to a whole number, and columns 119, which is
  // 357 / 3.
  EXPECT_EQ(bases, (std::vector<CPoint>{{5, 15},
                                        {5, 74},
                                        {5, 133},
                                        {5, 192},
                                        {5, 251},
                                        {34, 262},
                                        {153, 262},
                                        {272, 262},
                                        {391, 262}}));
  std::vector<CPoint> exponents;
  for (const CCanvasCall& call : TextCallsInFont(canvas, 7)) exponents.push_back(call.point);
  // The order is the order of drawing: here the X axis comes first, while the bases above start
  // with the Y axis. An exponent sits 4 pixels above its base, and 13 to the right on the Y axis
  // or 12 on the X axis.
  EXPECT_EQ(exponents, (std::vector<CPoint>{{46, 258},
                                            {165, 258},
                                            {284, 258},
                                            {403, 258},
                                            {18, 11},
                                            {18, 70},
                                            {18, 129},
                                            {18, 188},
                                            {18, 247}}));
  EXPECT_TRUE(LinesWith(canvas, kBlue).empty());
}

TEST_F(IterationPlot, GridIsFourFixedDecadesByThree) {
  const CRecordingCanvas canvas = Paint();
  std::vector<int> rows, columns;
  for (const CCanvasCall& line : LinesWith(canvas, kGrid, PenStyle::Dot)) {
    EXPECT_EQ(line.pen.width, 1);
    // Equal top and bottom mean a horizontal line; the rest are taken as vertical.
    if (line.rect.top == line.rect.bottom) {
      EXPECT_EQ(line.rect.left, 45);
      EXPECT_EQ(line.rect.right, 402);
      rows.push_back(line.rect.top);
    } else {
      EXPECT_EQ(line.rect.top, 20);
      EXPECT_EQ(line.rect.bottom, 258);
      columns.push_back(line.rect.left);
    }
  }
  ASSERT_EQ(rows.size(), 40u);
  // First decade: 258 - log10(k) * 59, truncated.
  EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 10),
            (std::vector<int>{258, 240, 229, 222, 216, 212, 208, 204, 201, 199}));
  // Four steps of 59 make 236 of the 238 pixels, so the top grid line stays two pixels below the
  // frame.
  EXPECT_EQ(rows[39], 22) << "top of the fourth decade: 258 - 3 * 59 - 59";
  // Four decade lines come first, then eight lines inside each of the three decades for k = 2 to
  // 9. The first is 45 + log10(2) * 119 = 80.8, cut to 80.
  ASSERT_EQ(columns.size(), 4u + 24u);
  EXPECT_EQ(std::vector<int>(columns.begin(), columns.begin() + 4),
            (std::vector<int>{45, 164, 283, 402}));
  EXPECT_EQ(std::vector<int>(columns.begin() + 4, columns.begin() + 12),
            (std::vector<int>{80, 101, 116, 128, 137, 145, 152, 158}));

  auto frame = LinesWith(canvas, kBlack);
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_EQ(frame[0].pen.width, 2);
  // The frame is one path, left, bottom, right, top, and the rectangles keep the direction of each
  // stroke.
  EXPECT_EQ(frame[0].rect, (CRect{45, 20, 45, 258}));
  EXPECT_EQ(frame[1].rect, (CRect{45, 258, 402, 258}));
  EXPECT_EQ(frame[2].rect, (CRect{402, 258, 402, 20}));
  EXPECT_EQ(frame[3].rect, (CRect{402, 20, 45, 20}));
}

TEST_F(IterationPlot, RangesSetByHandRelabelTheFixedGrid) {
  // Bounds are passed as lower, then upper. The span of 6 is divided by four, giving steps of 1.5.
  plot.SetYBounds({-6, 0});
  EXPECT_EQ(YExponents(), (Strings{"0.00", "-1.50", "-3.00", "-4.50", "-6.00"}));
  plot.SetXBounds({2, 5});
  EXPECT_EQ(XExponents(), (Strings{"2.0", "3.0", "4.0", "5.0"}));
  // 40 rows and 28 columns, the same as at start-up: the bounds change the labels, never the grid.
  EXPECT_EQ(LinesWith(Paint(), kGrid, PenStyle::Dot).size(), 68u);
}

TEST_F(IterationPlot, OneCurveBoundsGrowByWholeDecadesOnly) {
  struct Case {
    std::vector<double> errors;
    double upper, lower;
  };
  // Start-up bounds are 1 and -3. For 50 the logarithm is 1.70, so the upper bound moves to 2; for
  // 0.0002 it is -3.70, so the lower one moves to -4.
  const Case cases[] = {
      {{0.5, 0.01, 0.0002}, 1, -4},
      {{50, 0.02}, 2, -3},
      {{10, 0.001}, 1, -3},  // exact decades are covered already
      {{0.3, 0.2}, 1, -3},   // never shrinks to the data
  };
  for (const Case& c : cases) {
    // Bounds only grow in this mode, so each case needs a plot that has seen no other history.
    CIterationPlot fresh;
    fresh.SetHistory(Errors(c.errors), 0);
    EXPECT_EQ(fresh.Snapshot().m_dYUpper, c.upper) << c.errors[0];
    EXPECT_EQ(fresh.Snapshot().m_dYLower, c.lower) << c.errors[0];
  }
  plot.SetHistory(Errors({0.5, 0.01, 0.0002}), 0);
  EXPECT_EQ(YExponents(), (Strings{"1.00", "-0.25", "-1.50", "-2.75", "-4.00"}));
  EXPECT_EQ(LinesWith(Paint(), kGrid, PenStyle::Dot).size(), 68u) << "still four decades";
}

TEST_F(IterationPlot, XUpperGrowsPastTheLargestIterationAndStays) {
  // The X axis depends on the number of errors, not on their values. log10(1000) is 3 and still
  // fits; one more iteration needs the next decade. The short history afterwards does not bring
  // the bound back.
  plot.SetHistory(Errors(std::vector<double>(1000, 0.1)), 0);
  EXPECT_EQ(plot.Snapshot().m_dXUpper, 3.0) << "1000 iterations fit 10^3";
  plot.SetHistory(Errors(std::vector<double>(1001, 0.1)), 0);
  EXPECT_EQ(plot.Snapshot().m_dXUpper, 4.0);
  plot.SetHistory(Errors({0.1, 0.05}), 0);
  EXPECT_EQ(plot.Snapshot().m_dXUpper, 4.0);
  EXPECT_EQ(plot.Snapshot().m_dXLower, 0.0);
}

TEST_F(IterationPlot, ErrorCorrectionModeFollowsTheHistoryExactly) {
  plot.SetHistory(Errors({0.2, 0.05, 0.08}), 2);
  EXPECT_EQ(plot.Snapshot().m_dYUpper, std::log10(0.2));
  EXPECT_EQ(plot.Snapshot().m_dYLower, std::log10(0.05));
  // The second history does not cover the first one's range, so matching bounds show that the old
  // ones are replaced, not widened.
  plot.SetHistory(Errors({3.0, 0.5}), 2);
  EXPECT_EQ(plot.Snapshot().m_dYUpper, std::log10(3.0));
  EXPECT_EQ(plot.Snapshot().m_dYLower, std::log10(0.5));
  EXPECT_EQ(LinesWith(Paint(), kBlue).size(), 1u);
}

TEST_F(IterationPlot, MultipleCurvesStartAgainAtIterationOne) {
  plot.SetHistory(Errors({0.5, 0.2, 0.1}), 1);
  plot.AddCurve(Errors({0.4, 0.3}), 1);
  ASSERT_EQ(plot.Snapshot().m_aX.Values(), (std::vector<double>{1, 2, 3, 1, 2}));
  auto lines = LinesWith(Paint(), kBlue);
  // Five points have four neighbouring pairs. The pair from iteration 3 of the first curve to
  // iteration 1 of the second is not joined, which leaves two lines and one line.
  ASSERT_EQ(lines.size(), 3u);
  const CPoint start = PixelOf(1, 0.4), end = PixelOf(2, 0.3);
  EXPECT_EQ(lines[2].rect, (CRect{start.x, start.y, end.x, end.y}));
  EXPECT_EQ(lines[1].rect.right, PixelOf(3, 0.1).x);
  // One curve joins every point to the one before it.
  plot.Rescale(0);
  EXPECT_EQ(LinesWith(Paint(), kBlue).size(), 4u);
}

TEST_F(IterationPlot, AnUnknownModeIsStoredButNeitherWidensNorDraws) {
  for (int mode : {3, -1}) {
    CIterationPlot p;
    // Both 50 and 1e-5 lie outside the start-up bounds, so a known mode would have moved them.
    p.SetHistory(Errors({50, 0.5, 1e-5}), mode);
    const CIterationPlot::CState s = p.Snapshot();
    EXPECT_EQ(s.m_nMode, mode);
    EXPECT_EQ(s.m_dYUpper, 1.0) << mode;
    EXPECT_EQ(s.m_dYLower, -3.0) << mode;
    CRecordingCanvas canvas;
    p.Draw(canvas, kClient);
    EXPECT_TRUE(LinesWith(canvas, kBlue).empty()) << mode;
    EXPECT_EQ(LinesWith(canvas, kBlack).size(), 4u) << "the axes are drawn: " << mode;
  }
}

TEST_F(IterationPlot, CurvePointsFollowThePlacingFormula) {
  plot.SetHistory(Errors({0.5, 0.05, 0.002}), 0);
  auto lines = LinesWith(Paint(), kBlue);
  ASSERT_EQ(lines.size(), 2u);
  // (1, 0.5) with bounds 0..3 and -3..1: x 45, y 258 - (log10 0.5 + 3) * 59.5 = 97.3.
  EXPECT_EQ(lines[0].rect.left, 45);
  EXPECT_EQ(lines[0].rect.top, 97);
  // Iteration 3 lands at x 45 + 0.477 * 119 = 101.8, cut to 101, and 0.002 at y 258 - 0.301 * 59.5
  // = 240.1, cut to 240.
  EXPECT_EQ(lines[1].rect.right, PixelOf(3, 0.002).x);
  EXPECT_EQ(lines[1].rect.bottom, PixelOf(3, 0.002).y);
}

TEST_F(IterationPlot, ASinglePointDrawsNoLine) {
  plot.SetHistory(Errors({0.5}), 0);
  EXPECT_TRUE(LinesWith(Paint(), kBlue).empty());
}

TEST_F(IterationPlot, ErrorsWithoutAFiniteLogarithmAreLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Zero, NaN, infinity and a negative value have no finite logarithm. Iterations 1 and 2 are
  // joined, and so are 4 and 5; iteration 9 has no usable neighbour and stays without a line.
  plot.SetHistory(Errors({0.5, 0.2, 0.0, 0.1, 0.05, nan, inf, -1.0, 0.01}), 0);
  EXPECT_EQ(plot.Snapshot().m_dYUpper, 1.0);
  EXPECT_EQ(plot.Snapshot().m_dYLower, -3.0);
  auto lines = LinesWith(Paint(), kBlue);
  ASSERT_EQ(lines.size(), 2u) << "only neighbours that both have a place are joined";
  // The second line starts at iteration 4, so left-out errors still count as iterations and later
  // points do not move up.
  EXPECT_EQ(lines[1].rect.left, PixelOf(4, 0.1).x);

  // A history of zeros (a perfect fit) leaves the bounds alone in every mode.
  for (int mode : {0, 1, 2}) {
    CIterationPlot zeros;
    // Mode 2 takes its bounds from the data, but here no finite logarithm exists to take them
    // from.
    zeros.SetHistory(Errors({0.0, 0.0}), mode);
    EXPECT_EQ(zeros.Snapshot().m_dYUpper, 1.0) << mode;
    EXPECT_EQ(zeros.Snapshot().m_dYLower, -3.0) << mode;
  }
}

TEST_F(IterationPlot, BoundsFarBeyondTheDataStillWidenInFewSteps) {
  // Adding 1 to -1e300 changes nothing, so stepping by decades alone would never end.
  plot.SetYBounds({1e300, -1e300});
  plot.SetXBounds({0, -1e300});
  // Here the upper bounds lie far below the data and the lower Y bound far above it. The
  // logarithms are -0.30 and -2.70, so Y must end at 0 and -3, and two iterations need X up to 1.
  plot.SetHistory(Errors({0.5, 0.002}), 0);
  EXPECT_EQ(plot.Snapshot().m_dYUpper, 0.0);
  // Rounding -0.3 up gives negative zero in floating point. It compares equal to 0.0, so only the
  // sign bit can show that the bound is a plain zero.
  EXPECT_FALSE(std::signbit(plot.Snapshot().m_dYUpper));
  EXPECT_EQ(plot.Snapshot().m_dYLower, -3.0);
  EXPECT_EQ(plot.Snapshot().m_dXUpper, 1.0);
}

TEST_F(IterationPlot, EqualBoundsDrawTheAxesAndNoCurve) {
  struct Case {
    const char* name;
    double yUpper, yLower, xUpper, xLower;
  };
  // Equal bounds would make the placing formula divide by zero. In the last case the span, 2e308,
  // exceeds the largest double and becomes infinite.
  for (const Case& c : {Case{"equal Y", -1, -1, 3, 0}, Case{"equal X", 1, -3, 2, 2},
                        Case{"huge span", 1e308, -1e308, 3, 0}}) {
    CIterationPlot p;
    p.SetHistory(Errors({0.5, 0.2, 0.1}), 0);
    // Bounds are set after the history, because SetHistory would widen them again. The struct
    // lists upper before lower, while the setters take lower first.
    p.SetYBounds({c.yLower, c.yUpper});
    p.SetXBounds({c.xLower, c.xUpper});
    CRecordingCanvas canvas;
    p.Draw(canvas, kClient);
    EXPECT_TRUE(LinesWith(canvas, kBlue).empty()) << c.name;
    EXPECT_EQ(LinesWith(canvas, kBlack).size(), 4u) << c.name;
    EXPECT_EQ(LinesWith(canvas, kGrid, PenStyle::Dot).size(), 68u) << c.name;
    // Five Y labels and four X labels are still drawn, as are the grid and the frame; only the
    // curve is missing.
    EXPECT_EQ(TextsInFont(canvas, 7).size(), 9u) << c.name;
  }
  // All errors equal in error correction mode give equal Y bounds by themselves.
  plot.SetHistory(Errors({0.1, 0.1}), 2);
  EXPECT_EQ(YExponents(), Strings(5, "-1.00"));
  EXPECT_TRUE(LinesWith(Paint(), kBlue).empty());
}

TEST_F(IterationPlot, RasterisedPaint) {
  // The curve runs from (45, 97) to (80, 156), which is 35 pixels across and 59 down.
  plot.SetHistory(Errors({0.5, 0.05}), 0);
  CRasterCanvas canvas(kClient.cx, kClient.cy);
  plot.Draw(canvas, kClient);
  EXPECT_EQ(canvas.Pixel(0, 0), Rgb(255, 255, 255));
  EXPECT_EQ(canvas.Pixel(45, 100), kBlack) << "frame";
  EXPECT_EQ(canvas.Pixel(44, 100), kBlack) << "two pixels wide";
  // Row 199 is the first decade line above the bottom, 258 - 59. Column 47 is clear of the frame,
  // which covers 44 and 45.
  EXPECT_EQ(canvas.Pixel(47, 199), kGrid) << "dotted decade line, one on";
  EXPECT_EQ(canvas.Pixel(48, 199), Rgb(255, 255, 255)) << "one off";
  const CPoint start = PixelOf(1, 0.5);
  EXPECT_EQ(canvas.Pixel(start.x, start.y), kBlue) << "the curve is drawn over the frame";
  EXPECT_EQ(canvas.Pixel(start.x, start.y - 1), kBlack);
  // The line falls faster than it runs, so it advances one row at a time. After one row x has
  // moved by 35 / 59, about 0.6, which rounds to the next column.
  EXPECT_EQ(canvas.Pixel(start.x + 1, start.y + 1), kBlue) << "steeply down to (2, 0.05)";
}

}  // namespace

}  // namespace quorvane
