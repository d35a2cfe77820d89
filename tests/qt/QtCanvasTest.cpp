/*
 * Draws through CQtCanvas on small in-memory images and checks the pixels, to fix the drawing
 * rules: filled areas leave out their right and bottom edges, lines leave out their end point, and
 * text hangs below and right of its point. Each test starts from an evenly grey image, draws in an
 * inner block so that the canvas is gone before the image is read, and then looks at single pixels
 * or at the box around what changed. One test instead paints the same scene on two image formats
 * and compares the results.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtCanvas.h"

namespace quorvane {

namespace {

// The background of every test image. Ink() takes any other colour as drawn, so a figure painted
// in this grey would go unseen.
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

QImage GreyImage() {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(kGrey);
  return image;
}

// The smallest rectangle holding every pixel that differs from grey.
QRect Ink(const QImage& image) {
  // Starts null, and uniting a null rectangle with another gives the other, so the first differing
  // pixel sets the box. An untouched image gives an empty result.
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != kGrey) ink |= QRect(x, y, 1, 1);
  return ink;
}

}  // namespace

TEST(QtCanvas, FillsAndPixelsCoverLeftTopButNotRightBottom) {
  QImage image = GreyImage();
  {
    CQtCanvas canvas(image);
    canvas.FillRect(CRect{2, 3, 10, 8}, Rgb(255, 0, 0));
    canvas.SetPixel(40, 30, Rgb(0, 0, 255));
  }
  // The copy stops at x 29 and y 19, which keeps the single pixel at (40, 30) out of the box. A
  // QRect made from two points includes both, so left 2 to right 10 becomes columns 2 to 9.
  EXPECT_EQ(Ink(image.copy(0, 0, 30, 20)), QRect(QPoint(2, 3), QPoint(9, 7)));
  EXPECT_EQ(image.pixel(2, 3), kRed);
  EXPECT_EQ(image.pixel(40, 30), kBlue);
  EXPECT_EQ(image.pixel(41, 30), kGrey);
}

TEST(QtCanvas, LinesLeaveOutTheirEndPointAndContinueFromIt) {
  QImage image = GreyImage();
  {
    CQtCanvas canvas(image);
    canvas.SelectPen(CPen{PenStyle::Solid, 1, Rgb(255, 0, 0)});
    canvas.MoveTo(2, 5);
    canvas.LineTo(10, 5);   // x 2..9
    // This line paints the corner (10, 5), which the line before left out, so joined lines have no
    // gap and no pixel drawn twice.
    canvas.LineTo(10, 12);  // continues from (10, 5): y 5..11
    canvas.MoveTo(20, 20);
    canvas.LineTo(25, 25);  // diagonal, (25, 25) left out
  }
  for (int x = 2; x <= 9; ++x) EXPECT_EQ(image.pixel(x, 5), kRed) << x;
  for (int y = 5; y <= 11; ++y) EXPECT_EQ(image.pixel(10, y), kRed) << y;
  EXPECT_EQ(image.pixel(1, 5), kGrey);
  // The last end point stays grey because no further line starts from it.
  EXPECT_EQ(image.pixel(10, 12), kGrey);
  for (int i = 20; i <= 24; ++i) EXPECT_EQ(image.pixel(i, i), kRed) << i;
  EXPECT_EQ(image.pixel(25, 25), kGrey);
}

TEST(QtCanvas, DottedPenAlternatesSinglePixels) {
  QImage image = GreyImage();
  {
    CQtCanvas canvas(image);
    canvas.SelectPen(CPen{PenStyle::Dot, 1, Rgb(0, 0, 255)});
    canvas.MoveTo(0, 10);
    canvas.LineTo(20, 10);
  }
  // Even columns are painted and odd ones keep the background, so the gaps of a dotted line are
  // not filled with another colour.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(image.pixel(x, 10), x % 2 == 0 ? kBlue : kGrey) << x;
}

TEST(QtCanvas, RectangleAndEllipseFillInsideAnOutlineOfTheirRectangle) {
  QImage image = GreyImage();
  // 20 wide and 14 high, so the last column is 29 and the last row 23. The outline lies on those,
  // inside the rectangle and not around it.
  const CRect box{10, 10, 30, 24};
  {
    CQtCanvas canvas(image);
    canvas.SelectPen(CPen{PenStyle::Solid, 1, Rgb(255, 0, 0)});
    canvas.SelectBrush(Rgb(0, 0, 255));
    canvas.Rectangle(box);
  }
  EXPECT_EQ(Ink(image), QRect(QPoint(10, 10), QPoint(29, 23)));
  EXPECT_EQ(image.pixel(10, 10), kRed);
  EXPECT_EQ(image.pixel(29, 23), kRed);
  EXPECT_EQ(image.pixel(20, 17), kBlue);

  image = GreyImage();
  {
    CQtCanvas canvas(image);
    canvas.SelectPen(CPen{PenStyle::Solid, 1, Rgb(255, 0, 0)});
    canvas.SelectBrush(Rgb(0, 0, 255));
    canvas.Ellipse(box);
  }
  EXPECT_EQ(Ink(image), QRect(QPoint(10, 10), QPoint(29, 23)));
  EXPECT_EQ(image.pixel(10, 10), kGrey);  // a corner lies outside the ellipse
  EXPECT_EQ(image.pixel(20, 17), kBlue);
}

// Images whose pixels the canvas writes itself (stamped figures, single pixels) hold what
// QPainter draws on an image it alone paints (an RGB888 one): small figures at every offset
// against the edges, overlapping in turn, as the classification map draws its markers.
TEST(QtCanvas, DirectPixelsAndStampedFiguresMatchQPaintersOwn) {
  // Run once for each image, so both get the same calls in the same order. Order matters because
  // later figures cover earlier ones.
  auto paint = [](CCanvas& canvas) {
    canvas.FillRect(CRect{0, 0, 23, 17}, Rgb(255, 255, 255));
    // The steps begin at -4 and go past the 23 by 17 image, to x 24 and y 17, so pixels outside
    // must be dropped without touching others.
    for (int y = -4; y < 20; y += 3)
      for (int x = -4; x < 26; x += 2) canvas.SetPixel(x, y, Rgb(0, 255, 255));
    struct Figure {
      int width, height;
      bool circle;
      CPen pen;
      CColor brush;
    };
    // Small and larger sizes, both shapes, one and two pixel pens and a dotted one, so that a
    // figure the canvas might treat in its own way is mixed with others.
    const Figure figures[] = {
        {4, 4, true, CPen{PenStyle::Solid, 1, Rgb(255, 0, 0)}, Rgb(255, 0, 0)},
        {4, 4, false, CPen{PenStyle::Solid, 1, Rgb(0, 0, 255)}, Rgb(0, 0, 255)},
        {6, 6, true, CPen{PenStyle::Solid, 1, Rgb(255, 0, 0)}, Rgb(0, 255, 0)},
        {7, 3, true, CPen{PenStyle::Solid, 1, Rgb(9, 9, 9)}, Rgb(200, 100, 0)},
        {5, 8, false, CPen{PenStyle::Solid, 2, Rgb(9, 9, 9)}, Rgb(200, 100, 0)},
        {2, 2, true, CPen{PenStyle::Dot, 1, Rgb(0, 0, 0)}, Rgb(90, 90, 90)},
        {20, 12, true, CPen{PenStyle::Solid, 1, Rgb(0, 0, 0)}, Rgb(90, 90, 90)},
    };
    // Counts on across rows. A row has 12 figures and the list 7, so each row starts five entries
    // further on and a figure does not stay in the same columns.
    int n = 0;
    for (int y = -9; y < 20; y += 2)
      for (int x = -9; x < 26; x += 3) {
        const Figure& f = figures[n++ % std::size(figures)];
        canvas.SelectPen(f.pen);
        canvas.SelectBrush(f.brush);
        // At -9 the small figures lie wholly outside, while the 20 by 12 one still reaches into
        // the image, so both full and partial clipping occur.
        const CRect rect{x, y, x + f.width, y + f.height};
        if (f.circle)
          canvas.Ellipse(rect);
        else
          canvas.Rectangle(rect);
      }
  };
  QImage direct(23, 17, QImage::Format_RGB32);
  QImage painted(23, 17, QImage::Format_RGB888);
  direct.fill(kGrey);
  painted.fill(kGrey);
  {
    CQtCanvas canvas(direct);
    paint(canvas);
  }
  {
    CQtCanvas canvas(painted);
    paint(canvas);
  }
  const QImage expected = painted.convertToFormat(QImage::Format_RGB32);
  // ASSERT ends the test at the first differing pixel, which is enough to locate the fault and
  // avoids up to 391 messages.
  for (int y = 0; y < direct.height(); ++y)
    for (int x = 0; x < direct.width(); ++x)
      ASSERT_EQ(direct.pixel(x, y), expected.pixel(x, y)) << x << ", " << y;
}

TEST(QtCanvas, TextSitsBelowAndRightOfItsPointOnItsOwnBackgroundUnlessTransparent) {
  // Built from the same face name and point size the canvas is given, so the limits below follow
  // whatever face the system supplies for that name.
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(PointsToPixels(12));
  QFontMetrics metrics(font);

  QImage image = GreyImage();
  {
    CQtCanvas canvas(image);
    canvas.SelectFont(CFontSpec{"Times New Roman", 12});
    canvas.SetTextColor(Rgb(0, 0, 0));
    canvas.SetTransparentText(true);
    canvas.TextOut(5, 8, "HI");
  }
  QRect ink = Ink(image);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.left(), 5);
  EXPECT_GE(ink.top(), 8);
  EXPECT_LT(ink.bottom(), 8 + metrics.ascent());  // capitals end at the baseline
  // Ink must also reach into the lower half of the ascent, so text placed too high fails as well.
  EXPECT_GT(ink.bottom(), 8 + metrics.ascent() / 2);

  image = GreyImage();
  {
    CQtCanvas canvas(image);
    canvas.SelectFont(CFontSpec{"Times New Roman", 12});
    // Spaces leave no ink of their own, so whatever differs from grey is the background cell: the
    // advance of both spaces wide and one font height high.
    canvas.TextOut(5, 8, "  ");  // opaque by default: the cell turns white
  }
  EXPECT_EQ(Ink(image),
            QRect(5, 8, metrics.horizontalAdvance(QStringLiteral("  ")), metrics.height()));
  EXPECT_EQ(image.pixel(6, 9), kWhite);
}

TEST(QtCanvas, CenteredTextIsCentredAtTheTopOfItsRectangle) {
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(PointsToPixels(10));
  QImage image = GreyImage();
  {
    CQtCanvas canvas(image);
    canvas.SelectFont(CFontSpec{"Times New Roman", 10});
    canvas.SetTransparentText(true);
    canvas.DrawTextCentered(CRect{4, 6, 60, 46}, "MM");
  }
  QRect ink = Ink(image);
  ASSERT_FALSE(ink.isEmpty());
  // The rectangle runs from x 4 to 60, so its middle is 32. Two pixels of slack allow for rounding
  // and the blank margins of the letters.
  EXPECT_NEAR(ink.center().x(), 32, 2);
  EXPECT_GE(ink.top(), 6);
  // The ink stays within the first line's height; text centred vertically as well would sit around
  // y 26.
  EXPECT_LT(ink.bottom(), 6 + QFontMetrics(font).height());
}

}  // namespace quorvane
