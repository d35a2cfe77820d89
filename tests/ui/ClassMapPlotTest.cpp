#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless/RecordingCanvas.h"
#include "ui/ClassMapPlot.h"

namespace {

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

void Fill(CClassMapPlot& map, std::vector<double> x, std::vector<double> y,
          std::vector<double> cls) {
  for (std::size_t i = 0; i < x.size(); ++i) {
    map.m_aPatX.Add(x[i]);
    map.m_aPatY.Add(y[i]);
    map.m_aPatClass.Add(cls[i]);
  }
}

TEST(ClassMapPlot, ShowMapTakesExtentsFromThePatterns) {
  CClassMapPlot map;
  Fill(map, {0.5, -1, 2}, {10, 30, 20}, {-1, 1, 1});
  map.ShowMap(1);
  EXPECT_EQ(map.m_bShow, 1u);
  EXPECT_EQ(map.m_dMinX, -1.0);
  EXPECT_EQ(map.m_dMaxX, 2.0);
  EXPECT_EQ(map.m_dMinY, 10.0);
  EXPECT_EQ(map.m_dMaxY, 30.0);
  EXPECT_EQ(map.m_dMinOut, -1.0);
  EXPECT_EQ(map.m_dMaxOut, 1.0);
  EXPECT_DOUBLE_EQ(map.m_dStepX, CClassMapPlot::GridStep(3.0));
  EXPECT_DOUBLE_EQ(map.m_dStepY, CClassMapPlot::GridStep(20.0));
  map.ShowMap(0);
  EXPECT_EQ(map.m_bShow, 0u);
  EXPECT_EQ(map.m_dMaxX, 2.0) << "hiding keeps the extents";
}

TEST(ClassMapPlot, AConstantInputGetsAUnitExtentAroundIt) {
  CClassMapPlot map;
  Fill(map, {3, 3, 3}, {0, 1, 2}, {0, 1, 0});
  map.ShowMap(1);
  EXPECT_EQ(map.m_dMinX, 2.5);
  EXPECT_EQ(map.m_dMaxX, 3.5);
  EXPECT_NEAR(map.m_dStepX, 0.0041328, 5e-8);
}

TEST(ClassMapPlot, InfiniteInputsShowThePlaceholder) {
  CClassMapPlot map;
  Fill(map, {0, INFINITY}, {0, 1}, {0, 1});
  map.ShowMap(1);
  EXPECT_EQ(map.m_bShow, 0u);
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

}  // namespace
