/*
 * Checks the trials plot by itself, without a window: errors, bounds and multiplier go in through
 * the plot's setters, then Draw sends its calls to a recording canvas and the tests pick them
 * apart by colour, pen and font. Each error is placed by its log10 against bounds that start at -4
 * to 1, and along an axis of ten times the multiplier. One test draws on a raster canvas instead
 * to see real pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/headless/RasterCanvas.h"
#include "support/CanvasCalls.h"
#include "ui/SummaryPlot.h"

namespace quorvane {

namespace {

using Strings = std::vector<std::string>;
// Each colour stands for one part of the drawing, which is how the tests find it: blue curve
// lines, red marker outlines, green marker fill, dotted grey grid, black axes.
constexpr CColor kBlue = Rgb(0, 0, 255);
constexpr CColor kRed = Rgb(255, 0, 0);
constexpr CColor kGreen = Rgb(0, 255, 0);
constexpr CColor kGrid = Rgb(210, 210, 210);
constexpr CColor kBlack = Rgb(0, 0, 0);
// The panel's client size in the main window: 277 by 171 dialog units at y 180. Its plot
// area is then (45, 20, 402, 257), with ystep 47 and xstep 35.
constexpr CSize kClient{415, 277};

CDoubleArray Errors(std::vector<double> values) {
  CDoubleArray a;
  for (double v : values) a.Add(v);
  return a;
}

// Centres of the markers drawn.
std::vector<CPoint> Markers(const CRecordingCanvas& canvas) {
  // A marker's box is 6 by 6, so its centre lies 3 from the left and top: (77, 111, 83, 117) gives
  // (80, 114). A point where two lines meet appears twice.
  std::vector<CPoint> centres;
  for (const CCanvasCall& call : canvas.CallsOf(CanvasOp::Ellipse))
    centres.push_back(CPoint{call.rect.left + 3, call.rect.top + 3});
  return centres;
}

class SummaryPlot : public ::testing::Test {
 protected:
  CRecordingCanvas Paint() {
    CRecordingCanvas canvas;
    plot.Draw(canvas, kClient);
    return canvas;
  }
  std::string Title() {
    auto titles = Paint().CallsOf(CanvasOp::CenteredText);
    return titles.empty() ? std::string("(none)") : titles[0].text;
  }

  CSummaryPlot plot;
};

TEST_F(SummaryPlot, StartUpAxesWithoutPoints) {
  const CRecordingCanvas canvas = Paint();
  EXPECT_EQ(plot.Snapshot().m_rcPlot, (CRect{45, 20, 402, 257}));
  EXPECT_EQ(Title(), "Average Sum Square Errors vs. Number of Trials (x1)");
  EXPECT_EQ(TextsInFont(canvas, 7), (Strings{"1.00", "0.00", "-1.00", "-2.00", "-3.00", "-4.00"}));
  std::vector<CPoint> exponents;
  for (const CCanvasCall& call : TextCallsInFont(canvas, 7)) exponents.push_back(call.point);
  EXPECT_EQ(exponents,
            (std::vector<CPoint>{{18, 11}, {18, 58}, {18, 105}, {18, 152}, {18, 199}, {18, 246}}));
  Strings numbers;
  std::vector<int> columns;
  for (const CCanvasCall& call : TextCallsInFont(canvas, 10)) {
    // The last X number is also "10", so only the column tells it from a Y base.
    if (call.text == "10" && call.point.x == 5) continue;  // a Y base
    numbers.push_back(call.text);
    columns.push_back(call.point.x);
    EXPECT_EQ(call.point.y, 261);
  }
  EXPECT_EQ(numbers, (Strings{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(columns, (std::vector<int>{42, 77, 112, 147, 182, 217, 252, 287, 322, 357, 391}));

  auto grid = LinesWith(canvas, kGrid, PenStyle::Dot);
  ASSERT_EQ(grid.size(), 50u + 9u) << "five decades of ten lines and nine verticals";
  // The horizontal grid lines run from the bottom upwards, ten to a decade, so index 9 ends the
  // first decade one ystep above the bottom.
  EXPECT_EQ(grid[9].rect.top, 257 - 47);
  EXPECT_EQ(grid[50].rect, (CRect{80, 20, 80, 257}));
  EXPECT_EQ(LinesWith(canvas, kBlack).size(), 4u);
  EXPECT_TRUE(canvas.CallsOf(CanvasOp::Ellipse).empty());
}

TEST_F(SummaryPlot, TitleFollowsModeAndMultiplier) {
  plot.Rescale(1, 2);
  EXPECT_EQ(Title(), "Average Sum Square Errors vs. Number of RBF Units (x1)");
  plot.Rescale(3, 1);
  EXPECT_EQ(Title(), "Average Sum Square Errors vs. Number of Trials (x3)");
  plot.Rescale(7, 5);
  EXPECT_EQ(Title(), "(none)") << "an unknown mode has no title";
  EXPECT_EQ(plot.Snapshot().m_nXMultiplier, 3u) << "and stores only the mode";
}

TEST_F(SummaryPlot, TenTrialsFillTheAxisAndTwelveTheLeftSixtyPercent) {
  // Each trial takes 357 / 10 = 35.7 pixels at multiplier 1, so the tenth lands on 45 + 357 = 402.
  plot.SetErrors(Errors(std::vector<double>(10, 0.01)), 1, 0);
  auto ten = Markers(Paint());
  ASSERT_FALSE(ten.empty());
  EXPECT_EQ(ten.back().x, 402) << "the tenth point on the right edge";

  plot.SetErrors(Errors(std::vector<double>(12, 0.01)), 2, 0);
  const CRecordingCanvas canvas = Paint();
  EXPECT_EQ(Title(), "Average Sum Square Errors vs. Number of Trials (x2)");
  EXPECT_EQ(TextsInFont(canvas, 10).back(), "10") << "the X numbers still end at 10";
  auto twelve = Markers(canvas);
  ASSERT_FALSE(twelve.empty());
  int rightmost = 0;
  for (CPoint p : twelve) rightmost = std::max(rightmost, p.x);
  EXPECT_EQ(rightmost, 259) << "45 + 357 * 12 / 20";
}

TEST_F(SummaryPlot, PointsAreMarkersJoinedByLines) {
  plot.SetErrors(Errors({0.1, 0.01, 0.001}), 1, 0);
  const CRecordingCanvas canvas = Paint();
  auto lines = LinesWith(canvas, kBlue);
  ASSERT_EQ(lines.size(), 2u);
  // (1, 0.1): x 45 + 35.7, y 257 - 3 * 237 / 5.
  EXPECT_EQ(lines[0].rect, (CRect{80, 114, 116, 162}));
  auto markers = canvas.CallsOf(CanvasOp::Ellipse);
  ASSERT_EQ(markers.size(), 5u) << "point 0, then both ends of every line";
  EXPECT_EQ(markers[0].rect, (CRect{77, 111, 83, 117}));
  EXPECT_EQ(markers[0].pen.color, kRed);
  EXPECT_EQ(markers[0].brush, kGreen);

  plot.SetErrors(Errors({0.1}), 1, 0);
  EXPECT_EQ(Paint().CallsOf(CanvasOp::Ellipse).size(), 1u);
  EXPECT_TRUE(LinesWith(Paint(), kBlue).empty()) << "a single point draws no line";
}

TEST_F(SummaryPlot, YBoundsOnlyGrowByWholeDecades) {
  // log10 of 30 is about 1.48 and rounds up to 2; log10 of 2e-5 is about -4.7 and rounds down to
  // -5.
  plot.SetErrors(Errors({30, 2e-5}), 1, 0);
  EXPECT_EQ(plot.Snapshot().m_dYUpper, 2.0);
  EXPECT_EQ(plot.Snapshot().m_dYLower, -5.0);
  plot.SetErrors(Errors({0.5}), 1, 2);
  EXPECT_EQ(plot.Snapshot().m_dYUpper, 2.0) << "also in the units mode";
  EXPECT_EQ(plot.Snapshot().m_dYLower, -5.0);
}

TEST_F(SummaryPlot, ZeroOrNonFiniteErrorsAreLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Neither 0 nor NaN has a finite logarithm, so they can't take part in the bounds or be placed.
  // They also break the curve: 0.1 isn't joined to 0.01 across the 0.
  plot.SetErrors(Errors({0.1, 0.0, 0.01, 0.001, nan}), 1, 0);
  EXPECT_EQ(plot.Snapshot().m_dYUpper, 1.0);
  EXPECT_EQ(plot.Snapshot().m_dYLower, -4.0);
  const CRecordingCanvas canvas = Paint();
  EXPECT_EQ(LinesWith(canvas, kBlue).size(), 1u) << "only 0.01 to 0.001";
  // Point 0, then 0.01 after the gap, then both ends of the line to 0.001.
  EXPECT_EQ(canvas.CallsOf(CanvasOp::Ellipse).size(), 4u);
}

// Either value leaves nothing to divide by when a point is placed: the axis length or the span of
// the bounds is zero. The points are dropped and the rest is drawn in full.
TEST_F(SummaryPlot, MultiplierZeroOrEqualBoundsDrawTheAxesAlone) {
  struct Case {
    const char* name;
    std::uint32_t multiplier;
    double upper, lower;
  };
  for (const Case& c : {Case{"multiplier 0", 0, 1, -4}, Case{"equal bounds", 1, -2, -2}}) {
    CSummaryPlot p;
    p.SetErrors(Errors({0.1, 0.01}), 1, 0);
    // Set after SetErrors, which brings its own multiplier and would overwrite this one.
    p.SetMultiplier(c.multiplier);
    p.SetYBounds({c.lower, c.upper});
    CRecordingCanvas canvas;
    p.Draw(canvas, kClient);
    EXPECT_TRUE(canvas.CallsOf(CanvasOp::Ellipse).empty()) << c.name;
    EXPECT_TRUE(LinesWith(canvas, kBlue).empty()) << c.name;
    EXPECT_EQ(LinesWith(canvas, kBlack).size(), 4u) << c.name;
    EXPECT_EQ(LinesWith(canvas, kGrid, PenStyle::Dot).size(), 59u) << c.name;
    EXPECT_EQ(TextsInFont(canvas, 7).size(), 6u) << c.name;
  }
}

TEST_F(SummaryPlot, RasterisedMarkers) {
  plot.SetErrors(Errors({0.1}), 1, 0);
  CRasterCanvas canvas(kClient.cx, kClient.cy);
  plot.Draw(canvas, kClient);
  // The three pixels are the marker's centre, left edge and box corner, from the box (77, 111, 83,
  // 117) around the point (80, 114). The corner stays white because a circle doesn't reach it.
  EXPECT_EQ(canvas.Pixel(80, 114), kGreen) << "filled";
  EXPECT_EQ(canvas.Pixel(77, 114), kRed) << "outlined";
  EXPECT_EQ(canvas.Pixel(77, 111), Rgb(255, 255, 255)) << "round";
}

}  // namespace

}  // namespace quorvane
