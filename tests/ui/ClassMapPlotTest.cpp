#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/headless/RasterCanvas.h"
#include "platform/headless/RecordingCanvas.h"
#include "ui/ClassMapPlot.h"

namespace quorvane {

namespace {

// The panel's client size in the main window: 192 by 166 dialog units.
constexpr CSize kClient{288, 269};
constexpr CColor kYellow = Rgb(255, 255, 0);
constexpr CColor kCyan = Rgb(0, 255, 255);

TEST(ClassMapPlot, GridStepsAndCellCounts) {
  struct Case {
    double extent, step;
    int cells;
  };
  for (const Case& c : {Case{1.0, 0.0041328, 241}, Case{2.0, 0.0086407, 231},
                        Case{250.0, 0.99, 252}, Case{251.0, 1.1, 228}, Case{1100.0, 1.1, 999}}) {
    const double step = CClassMapPlot::GridStep(c.extent);
    EXPECT_NEAR(step, c.step, 5e-8) << c.extent;
    EXPECT_EQ(static_cast<int>(c.extent / step), c.cells) << c.extent;
  }
  // Beyond that the grid stays near 1000 cells an axis however wide the data.
  EXPECT_EQ(CClassMapPlot::GridStep(1e9), 1e6);
}

CDoubleArray List(const std::vector<double>& values) {
  CDoubleArray a;
  for (double v : values) a.Add(v);
  return a;
}

void Fill(CClassMapPlot& map, std::vector<double> x, std::vector<double> y,
          std::vector<double> cls) {
  map.SetPatterns(List(x), List(y), List(cls));
}

TEST(ClassMapPlot, ShowMapTakesExtentsFromThePatterns) {
  CClassMapPlot map;
  Fill(map, {0.5, -1, 2}, {10, 30, 20}, {-1, 1, 1});
  map.ShowMap(1);
  const CClassMapPlot::CState shown = map.Snapshot();
  EXPECT_EQ(shown.m_bShow, 1u);
  EXPECT_EQ(shown.m_dMinX, -1.0);
  EXPECT_EQ(shown.m_dMaxX, 2.0);
  EXPECT_EQ(shown.m_dMinY, 10.0);
  EXPECT_EQ(shown.m_dMaxY, 30.0);
  EXPECT_EQ(shown.m_dMinOut, -1.0);
  EXPECT_EQ(shown.m_dMaxOut, 1.0);
  EXPECT_DOUBLE_EQ(shown.m_dStepX, CClassMapPlot::GridStep(3.0));
  EXPECT_DOUBLE_EQ(shown.m_dStepY, CClassMapPlot::GridStep(20.0));
  map.ShowMap(0);
  const CClassMapPlot::CState hidden = map.Snapshot();
  EXPECT_EQ(hidden.m_bShow, 0u);
  EXPECT_EQ(hidden.m_dMaxX, 2.0) << "hiding keeps the extents";
}

TEST(ClassMapPlot, AConstantInputGetsAUnitExtentAroundIt) {
  CClassMapPlot map;
  Fill(map, {3, 3, 3}, {0, 1, 2}, {0, 1, 0});
  map.ShowMap(1);
  EXPECT_EQ(map.Snapshot().m_dMinX, 2.5);
  EXPECT_EQ(map.Snapshot().m_dMaxX, 3.5);
  EXPECT_NEAR(map.Snapshot().m_dStepX, 0.0041328, 5e-8);
}

TEST(ClassMapPlot, InfiniteInputsShowThePlaceholder) {
  CClassMapPlot map;
  Fill(map, {0, INFINITY}, {0, 1}, {0, 1});
  map.ShowMap(1);
  EXPECT_EQ(map.Snapshot().m_bShow, 0u);
}

TEST(ClassMapPlot, PatternsBeforeTrainingAreMarkersOnWhite) {
  CClassMapPlot map;
  Fill(map, {0, 1, 0}, {0, 1, 1}, {1, 0, 0.5});
  map.ShowMap(1);
  CRecordingCanvas canvas;
  map.OnPaint(canvas);  // no view: a zero-sized client
  ASSERT_EQ(canvas.CallsOf(CanvasOp::FillRect).size(), 1u);
  EXPECT_EQ(canvas.CallsOf(CanvasOp::FillRect)[0].color, Rgb(255, 255, 255));
  auto circles = canvas.CallsOf(CanvasOp::Ellipse);
  auto squares = canvas.CallsOf(CanvasOp::Rectangle);
  ASSERT_EQ(circles.size(), 1u) << "only exactly 1.0 is a circle";
  ASSERT_EQ(squares.size(), 2u);
  EXPECT_EQ(circles[0].pen.color, Rgb(255, 0, 0));
  EXPECT_EQ(squares[0].brush, Rgb(0, 0, 255));
  EXPECT_EQ(circles[0].rect.Width(), 4);
  EXPECT_TRUE(canvas.CallsOf(CanvasOp::Pixel).empty());
}

TEST(ClassMapPlot, ThePatternsExtentIsACentredBlockOfOnePixelPerStep) {
  CClassMapPlot map;
  Fill(map, {0, 1}, {0, 1}, {1, 0});
  map.ShowMap(1);
  CRecordingCanvas canvas;
  map.Draw(canvas, kClient);
  auto circles = canvas.CallsOf(CanvasOp::Ellipse);
  auto squares = canvas.CallsOf(CanvasOp::Rectangle);
  ASSERT_EQ(circles.size(), 1u);
  ASSERT_EQ(squares.size(), 1u);
  // 241 cells each way, offset (288 - 241) / 2 = 23 and (269 - 241) / 2 = 14.
  EXPECT_EQ(circles[0].rect, (CRect{21, 253, 25, 257})) << "(0, 0) at (23, 255)";
  EXPECT_EQ(squares[0].rect, (CRect{262, 12, 266, 16})) << "(1, 1) at (264, 14)";
}

TEST(ClassMapPlot, TheMapSplitsAtTheMiddleOfTheClassRange) {
  struct Case {
    double lowClass, highClass, output;
    CColor color;
  };
  for (const Case& c :
       {Case{0, 1, 0.5, kCyan}, Case{0, 1, 0.50001, kYellow}, Case{0, 1, 0.2, kCyan},
        Case{-1, 1, 0.0, kCyan}, Case{-1, 1, 1e-9, kYellow}}) {
    CClassMapPlot map;
    Fill(map, {0, 1}, {0, 1}, {c.lowClass, c.highClass});
    map.ShowMap(1);
    map.Sample([&c](double, double) { return c.output; });
    CRecordingCanvas canvas;
    map.Draw(canvas, kClient);
    auto pixels = canvas.CallsOf(CanvasOp::Pixel);
    ASSERT_EQ(pixels.size(), map.Snapshot().m_aMapOut.GetSize());
    for (const CCanvasCall& pixel : pixels)
      ASSERT_EQ(pixel.color, c.color) << c.lowClass << " " << c.highClass << " " << c.output;
    // The markers are drawn over the raster.
    EXPECT_EQ(canvas.Calls().back().op, c.highClass == 1 ? CanvasOp::Ellipse : CanvasOp::Rectangle);
  }
}

TEST(ClassMapPlot, CirclesForExactlyOneAndSquaresOtherwise) {
  CClassMapPlot map;
  Fill(map, {0, 1, 0, 1, 0.5}, {0, 0, 1, 1, 0.5}, {1.0, 1.0000001, -1.0, 0.0, 1.0});
  map.ShowMap(1);
  CRecordingCanvas canvas;
  map.Draw(canvas, kClient);
  auto circles = canvas.CallsOf(CanvasOp::Ellipse);
  auto squares = canvas.CallsOf(CanvasOp::Rectangle);
  ASSERT_EQ(circles.size(), 2u);
  ASSERT_EQ(squares.size(), 3u);
  for (const CCanvasCall& c : circles) {
    EXPECT_EQ(c.pen, (CPen{PenStyle::Solid, 1, Rgb(255, 0, 0)}));
    EXPECT_EQ(c.brush, Rgb(255, 0, 0));
  }
  for (const CCanvasCall& s : squares) {
    EXPECT_EQ(s.pen, (CPen{PenStyle::Solid, 1, Rgb(0, 0, 255)}));
    EXPECT_EQ(s.brush, Rgb(0, 0, 255));
  }
}

TEST(ClassMapPlot, SamplingWalksTheGridThreeStepsBeyondThePatterns) {
  CClassMapPlot map;
  Fill(map, {0, 1}, {10, 12}, {0, 1});
  map.ShowMap(1);
  std::vector<std::pair<double, double>> asked;
  map.Sample([&asked](double x, double y) {
    asked.emplace_back(x, y);
    return x + y;
  });
  const CClassMapPlot::CState sampled = map.Snapshot();
  const std::vector<double>& xs = sampled.m_aMapX.Values();
  const std::vector<double>& ys = sampled.m_aMapY.Values();
  ASSERT_EQ(asked.size(), xs.size());
  ASSERT_EQ(sampled.m_aMapOut.GetSize(), xs.size());
  EXPECT_EQ(xs[0], 0 - 3 * sampled.m_dStepX);
  EXPECT_EQ(ys[0], 10 - 3 * sampled.m_dStepY);
  std::size_t rows = 1;
  while (rows < ys.size() && xs[rows] == xs[0]) ++rows;
  EXPECT_EQ(ys[1], ys[0] + sampled.m_dStepY) << "by repeated addition";
  EXPECT_EQ(xs[rows], xs[0] + sampled.m_dStepX);
  EXPECT_LE(ys[rows - 1], 12 + 3 * sampled.m_dStepY);
  EXPECT_GT(ys[rows - 1] + sampled.m_dStepY, 12 + 3 * sampled.m_dStepY);
  EXPECT_LE(xs.back(), 1 + 3 * sampled.m_dStepX);
  EXPECT_GT(xs.back() + sampled.m_dStepX, 1 + 3 * sampled.m_dStepX);
  EXPECT_EQ(xs.size() % rows, 0u) << "a full rectangle of grid points";
  EXPECT_EQ(sampled.m_aMapOut[5], xs[5] + ys[5]);
}

TEST(ClassMapPlot, GridsStayBoundedForHugeAndUnresolvableExtents) {
  struct Case {
    const char* name;
    std::vector<double> x, y;
    std::size_t atLeast, atMost;
  };
  const std::size_t cap = CClassMapPlot::kMaxSamplesPerAxis;
  const Case cases[] = {
      {"huge", {0, 1e9}, {-1e12, 1e12}, 1000 * 1000, cap * cap},
      // A step of about 4e-12 adds nothing to 1e6, whose spacing of doubles is 1.2e-10.
      {"below resolution", {0, 1}, {1e6, 1e6 + 1e-9}, 1, 300},
  };
  for (const Case& c : cases) {
    CClassMapPlot map;
    Fill(map, c.x, c.y, {0, 1});
    map.ShowMap(1);
    map.Sample([](double, double) { return 1.0; });
    EXPECT_GE(map.Snapshot().m_aMapOut.GetSize(), c.atLeast) << c.name;
    EXPECT_LE(map.Snapshot().m_aMapOut.GetSize(), c.atMost) << c.name;
  }
  // Steps set smaller than the cap allows still give a bounded grid.
  CClassMapPlot map;
  Fill(map, {0, 1}, {0, 1}, {0, 1});
  map.ShowMap(1);
  CClassMapPlot::CState fine = map.Snapshot();
  fine.m_dStepX = fine.m_dStepY = 1e-9;
  CClassMapPlot::SampleGrid(fine, [](double, double) { return 1.0; });
  EXPECT_EQ(fine.m_aMapOut.GetSize(), cap * cap);
}

TEST(ClassMapPlot, PlaceholderIsGreyWithItsTextInTheLowerTwoThirds) {
  CClassMapPlot map;
  CRecordingCanvas canvas;
  map.Draw(canvas, kClient);
  ASSERT_EQ(canvas.Calls().size(), 2u);
  EXPECT_EQ(canvas.Calls()[0].rect, (CRect{0, 0, 288, 269}));
  EXPECT_EQ(canvas.Calls()[0].color, Rgb(197, 197, 197));
  const CCanvasCall& text = canvas.Calls()[1];
  EXPECT_EQ(text.text, "Only for Two-Dimensional Classification");
  EXPECT_EQ(text.rect, (CRect{0, 96, 288, 269}));
  EXPECT_EQ(text.font, (CFontSpec{"Times New Roman", 10}));
  EXPECT_EQ(text.color, Rgb(0, 0, 0));
  EXPECT_TRUE(text.transparentText);
}

TEST(ClassMapPlot, RasterisedMap) {
  CClassMapPlot map;
  Fill(map, {0, 1}, {0, 1}, {1, 0});
  map.ShowMap(1);
  map.Sample([](double x, double) { return x; });  // yellow right of x = 0.5
  CRasterCanvas canvas(kClient.cx, kClient.cy);
  map.Draw(canvas, kClient);
  EXPECT_EQ(canvas.Pixel(60, 130), kCyan);
  EXPECT_EQ(canvas.Pixel(200, 130), kYellow);
  EXPECT_EQ(canvas.Pixel(5, 130), Rgb(255, 255, 255)) << "outside the grid's margin";
  EXPECT_EQ(canvas.Pixel(23, 255), Rgb(255, 0, 0)) << "class 1 at (0, 0)";
  EXPECT_EQ(canvas.Pixel(264, 14), Rgb(0, 0, 255)) << "class 0 at (1, 1)";
}

// The pixel of (x, y) as the map places it, written out from the rule for the test.
CPoint Placed(const CClassMapPlot::CState& s, CSize client, double x, double y) {
  const double nx = std::trunc((s.m_dMaxX - s.m_dMinX) / s.m_dStepX);
  const double ny = std::trunc((s.m_dMaxY - s.m_dMinY) / s.m_dStepY);
  const int ox = static_cast<int>((client.cx - nx) / 2),
            oy = static_cast<int>((client.cy - ny) / 2);
  return CPoint{static_cast<int>((x - s.m_dMinX) * nx / (s.m_dMaxX - s.m_dMinX)) + ox,
                client.cy - static_cast<int>((y - s.m_dMinY) * ny / (s.m_dMaxY - s.m_dMinY)) - oy};
}

// Every map pixel and then every pattern's marker, one after another as the rule reads.
void DrawEveryMarker(const CClassMapPlot::CState& s, CCanvas& canvas, CSize client) {
  canvas.FillRect(CRect{0, 0, client.cx, client.cy}, Rgb(255, 255, 255));
  const double threshold = (s.m_dMaxOut + s.m_dMinOut) * 0.5;
  for (std::size_t i = 0; i < s.m_aMapOut.GetSize(); ++i) {
    const CPoint p = Placed(s, client, s.m_aMapX[i], s.m_aMapY[i]);
    canvas.SetPixel(p.x, p.y, s.m_aMapOut[i] > threshold ? kYellow : kCyan);
  }
  for (std::size_t i = 0; i < s.m_aPatX.GetSize(); ++i) {
    const CPoint p = Placed(s, client, s.m_aPatX[i], s.m_aPatY[i]);
    const bool one = s.m_aPatClass[i] == 1.0;
    canvas.SelectPen(one ? s.m_penClassOne : s.m_penClassOther);
    canvas.SelectBrush(one ? Rgb(255, 0, 0) : Rgb(0, 0, 255));
    const CRect marker{p.x - 2, p.y - 2, p.x + 2, p.y + 2};
    if (one)
      canvas.Ellipse(marker);
    else
      canvas.Rectangle(marker);
  }
}

// Many patterns share a pixel: a paint draws at most one marker of each figure a pixel, and
// every pixel comes out as if each pattern's marker had been drawn in turn, also where the
// markers run off the panel's edges.
TEST(ClassMapPlot, PatternsSharingPixelsPaintAsEveryMarkerDrawnInTurn) {
  CDoubleArray x, y, classes;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 1000;
  };
  for (int i = 0; i < 20000; ++i) {
    // Coordinates on a lattice of 40 steps each way, so each lattice point holds about a dozen
    // patterns of both figures, in mixed order.
    x.Add(static_cast<double>(next() % 41) / 40.0);
    y.Add(static_cast<double>(next() % 41) / 40.0);
    classes.Add(next() % 3 == 0 ? 1.0 : (next() % 2 ? 0.0 : 0.5));
  }
  CClassMapPlot map;
  map.SetPatterns(x, y, classes);
  map.ShowMap(1);
  map.Sample([](double px, double py) { return px * py; });
  const CClassMapPlot::CState state = map.Snapshot();
  for (const CSize client : {kClient, CSize{100, 60}, CSize{7, 5}}) {
    CRasterCanvas shown(client.cx, client.cy), expected(client.cx, client.cy);
    map.Draw(shown, client);
    DrawEveryMarker(state, expected, client);
    for (int py = 0; py < client.cy; ++py)
      for (int px = 0; px < client.cx; ++px)
        ASSERT_EQ(shown.Pixel(px, py), expected.Pixel(px, py))
            << px << ", " << py << " in " << client.cx << " by " << client.cy;
  }
  CRecordingCanvas calls;
  map.Draw(calls, kClient);
  const std::size_t markers =
      calls.CallsOf(CanvasOp::Ellipse).size() + calls.CallsOf(CanvasOp::Rectangle).size();
  EXPECT_LE(markers, 2u * 41 * 41);
  EXPECT_GE(markers, 41u * 41);
}

// The markers kept from one paint to the next follow the patterns, their extents and the
// client size.
TEST(ClassMapPlot, MarkersFollowNewPatternsAndClientSizes) {
  CClassMapPlot map;
  Fill(map, {0, 1}, {0, 1}, {1, 0});
  map.ShowMap(1);
  auto circle = [&map](CSize client) {
    CRecordingCanvas canvas;
    map.Draw(canvas, client);
    auto circles = canvas.CallsOf(CanvasOp::Ellipse);
    return circles.size() == 1 ? circles[0].rect : CRect{};
  };
  EXPECT_EQ(circle(kClient), (CRect{21, 253, 25, 257}));
  EXPECT_EQ(circle(CSize{300, 269}), (CRect{27, 253, 31, 257})) << "a wider panel";
  Fill(map, {0, 2, 1}, {0, 1, 1}, {0, 0, 1});
  map.ShowMap(1);
  EXPECT_EQ(circle(CSize{300, 269}),
            Placed(map.Snapshot(), CSize{300, 269}, 1, 1).x - 2 == circle(CSize{300, 269}).left
                ? circle(CSize{300, 269})
                : CRect{})
      << "new patterns";
  const CPoint p = Placed(map.Snapshot(), CSize{300, 269}, 1, 1);
  EXPECT_EQ(circle(CSize{300, 269}), (CRect{p.x - 2, p.y - 2, p.x + 2, p.y + 2})) << "new patterns";
  map.Clear();
  CRecordingCanvas empty;
  map.Draw(empty, kClient);
  EXPECT_TRUE(empty.CallsOf(CanvasOp::Ellipse).empty()) << "cleared";
}

}  // namespace

}  // namespace quorvane
