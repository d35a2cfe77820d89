/*
 * Draws on small canvases in memory and reads the result back by single pixels and by the number
 * of pixels of a colour. Each canvas starts filled with kBack, gets a pen or brush where the
 * figure needs one, and is checked after drawing. The counts catch stray pixels that the single
 * probes would miss. Lines leave out their end point and figures their right and bottom edges, and
 * the expected counts rest on that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/RasterCanvas.h"

namespace quorvane {

namespace {

// The three colours must stay distinct, since Count tells outline, fill and background apart by
// colour alone.
constexpr CColor kBack = Rgb(0, 0, 0);
constexpr CColor kInk = Rgb(10, 20, 30);
constexpr CColor kFill = Rgb(0, 255, 0);

TEST(RasterCanvas, LinesLeaveOutTheirEndPoint) {
  struct Case {
    const char* name;
    CPoint from, to;
    PenStyle style;
    // The first list must hold every inked pixel, because its size is compared with the count; the
    // second only samples the background.
    std::vector<CPoint> on, off;
  };
  // The shallow line rises half a pixel per column and halves go up: x = 1 gives 0.5 and lands on
  // row 1, x = 3 gives 1.5 and lands on row 2. The dotted line inks every second pixel, beginning
  // with its start.
  const Case cases[] = {
      {"rightwards",
       {2, 5},
       {6, 5},
       PenStyle::Solid,
       {{2, 5}, {3, 5}, {4, 5}, {5, 5}},
       {{1, 5}, {6, 5}}},
      {"upwards",
       {3, 8},
       {3, 4},
       PenStyle::Solid,
       {{3, 8}, {3, 7}, {3, 6}, {3, 5}},
       {{3, 9}, {3, 4}}},
      {"diagonal",
       {0, 0},
       {4, 4},
       PenStyle::Solid,
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
       {{4, 4}, {1, 0}, {0, 1}}},
      {"shallow",
       {0, 0},
       {4, 2},
       PenStyle::Solid,
       {{0, 0}, {1, 1}, {2, 1}, {3, 2}},
       {{4, 2}, {1, 0}, {2, 0}}},
      {"dotted",
       {0, 1},
       {7, 1},
       PenStyle::Dot,
       {{0, 1}, {2, 1}, {4, 1}, {6, 1}},
       {{1, 1}, {3, 1}, {5, 1}, {7, 1}}},
      {"zero length", {4, 4}, {4, 4}, PenStyle::Solid, {}, {{4, 4}}},
  };
  for (const Case& c : cases) {
    CRasterCanvas canvas(12, 12, kBack);
    canvas.SelectPen(CPen{c.style, 1, kInk});
    canvas.MoveTo(c.from.x, c.from.y);
    canvas.LineTo(c.to.x, c.to.y);
    for (CPoint p : c.on)
      EXPECT_EQ(canvas.Pixel(p.x, p.y), kInk) << c.name << " " << p.x << "," << p.y;
    for (CPoint p : c.off)
      EXPECT_EQ(canvas.Pixel(p.x, p.y), kBack) << c.name << " " << p.x << "," << p.y;
    EXPECT_EQ(canvas.Count(kInk), c.on.size()) << c.name;
  }
}

TEST(RasterCanvas, ALineFarOffTheBufferDrawsOnlyItsVisiblePart) {
  CRasterCanvas canvas(20, 10, kBack);
  canvas.SelectPen(CPen{PenStyle::Solid, 1, kInk});
  // The length of 2000000000 still fits a 32-bit int, but twice that does not, so the line
  // arithmetic needs a wider type. The 20 inked pixels are the full width of the buffer.
  canvas.MoveTo(-1000000000, 3);
  canvas.LineTo(1000000000, 3);
  EXPECT_EQ(canvas.Count(kInk), 20u);
  // A steep line from far above crosses the buffer at the column its slope gives.
  CRasterCanvas steep(10, 10, kBack);
  steep.SelectPen(CPen{PenStyle::Solid, 1, kInk});
  steep.MoveTo(5, -1000000000);
  steep.LineTo(5, 1000000000);
  EXPECT_EQ(steep.Count(kInk), 10u);
  EXPECT_EQ(steep.Pixel(5, 0), kInk);
}

TEST(RasterCanvas, AWidePenCoversASquareAroundEachPixel) {
  CRasterCanvas canvas(10, 10, kBack);
  canvas.SelectPen(CPen{PenStyle::Solid, 2, kInk});
  canvas.MoveTo(2, 5);
  canvas.LineTo(5, 5);
  // The path is x = 2, 3 and 4 on row 5. A pen of width 2 adds the column to the left and the row
  // above, which gives columns 1 to 4 on rows 4 and 5, or 8 pixels.
  for (int x = 1; x <= 4; ++x) {
    EXPECT_EQ(canvas.Pixel(x, 4), kInk) << x;
    EXPECT_EQ(canvas.Pixel(x, 5), kInk) << x;
  }
  EXPECT_EQ(canvas.Count(kInk), 8u);
}

TEST(RasterCanvas, FillsAndFiguresLeaveOutTheRightAndBottomEdges) {
  CRasterCanvas canvas(12, 12, kBack);
  // Clipping leaves columns 0 to 2 and rows 0 to 1, so 3 * 2 = 6 pixels.
  canvas.FillRect(CRect{-5, -5, 3, 2}, kFill);
  EXPECT_EQ(canvas.Count(kFill), 6u) << "clipped to the buffer";
  EXPECT_EQ(canvas.Pixel(2, 1), kFill);
  EXPECT_EQ(canvas.Pixel(3, 1), kBack);

  CRasterCanvas rect(12, 12, kBack);
  rect.SelectPen(CPen{PenStyle::Solid, 1, kInk});
  rect.SelectBrush(kFill);
  rect.Rectangle(CRect{1, 1, 5, 5});
  EXPECT_EQ(rect.Count(kInk), 12u) << "the outline of a 4 by 4 square";
  EXPECT_EQ(rect.Count(kFill), 4u);
  EXPECT_EQ(rect.Pixel(4, 4), kInk);
  EXPECT_EQ(rect.Pixel(5, 4), kBack);
  EXPECT_EQ(rect.Pixel(4, 5), kBack);
}

TEST(RasterCanvas, AnEllipseIsInscribedAndFilled) {
  CRasterCanvas canvas(12, 12, kBack);
  canvas.SelectPen(CPen{PenStyle::Solid, 1, kInk});
  canvas.SelectBrush(kFill);
  // The box covers columns and rows 2 to 5, 16 pixels. Without its four corners 12 remain: 8 of
  // outline and 4 of fill.
  canvas.Ellipse(CRect{2, 2, 6, 6});
  for (CPoint corner : {CPoint{2, 2}, CPoint{5, 2}, CPoint{2, 5}, CPoint{5, 5}})
    EXPECT_EQ(canvas.Pixel(corner.x, corner.y), kBack) << corner.x << "," << corner.y;
  EXPECT_EQ(canvas.Pixel(3, 3), kFill);
  EXPECT_EQ(canvas.Pixel(4, 4), kFill);
  EXPECT_EQ(canvas.Pixel(3, 2), kInk);
  EXPECT_EQ(canvas.Count(kInk), 8u);
  EXPECT_EQ(canvas.Count(kFill), 4u);
  EXPECT_EQ(canvas.Pixel(6, 3), kBack);

  CRasterCanvas big(40, 40, kBack);
  big.SelectPen(CPen{PenStyle::Solid, 1, kInk});
  big.SelectBrush(kFill);
  big.Ellipse(CRect{0, 0, 40, 20});
  EXPECT_EQ(big.Pixel(20, 10), kFill);
  EXPECT_EQ(big.Pixel(0, 10), kInk) << "touches the left edge at mid height";
  EXPECT_EQ(big.Pixel(20, 20), kBack);
}

TEST(RasterCanvas, PixelsOutsideAreIgnoredAndTextDrawsNothing) {
  CRasterCanvas canvas(4, 4, kBack);
  canvas.SetPixel(-1, 0, kInk);
  canvas.SetPixel(4, 0, kInk);
  canvas.SetPixel(0, 4, kInk);
  // Only this pixel lies inside the 4 by 4 buffer, where 3 is the last valid index, so it alone is
  // counted below.
  canvas.SetPixel(3, 3, kInk);
  canvas.TextOut(0, 0, "10");
  canvas.DrawTextCentered(CRect{0, 0, 4, 4}, "title");
  EXPECT_EQ(canvas.Count(kInk), 1u);
  EXPECT_EQ(canvas.Count(kBack), 15u);
}

}  // namespace

}  // namespace quorvane
