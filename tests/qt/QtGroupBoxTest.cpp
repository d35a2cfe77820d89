// Group boxes of every template, measured in their pixels: the frame's top line runs under
// the middle of the caption, which is drawn over it, and the frame starts there, not below;
// the labels in a group end inside its frame.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <cmath>

#include "platform/Dialog.h"
#include "platform/qt/QtDialogWindow.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

namespace {

const int kTemplateIds[] = {IDD_ABOUTBOX,        IDD_QUORVANE_DIALOG, IDD_DATASET_INFO,
                            IDD_INITIALIZATION,  IDD_ERRCOR_INIT,     IDD_ITER_X_RANGE,
                            IDD_MULTIPLIER,      IDD_TEST_1D,         IDD_TEST_2D,
                            IDD_ONLINE_TRAINING, IDD_ITER_Y_RANGE,    IDD_SUMMARY_Y_RANGE};

// The bounding box of the pixels where two images of one size differ; null when none do.
QRect Difference(const QImage& a, const QImage& b) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(QtGroupBox, EveryCaptionSitsOverItsFramesTopLine) {
  int measured = 0;
  for (int id : kTemplateIds) {
    CDialog dialog(DialogTemplate(id));
    CQtDialogWindow window(dialog, nullptr);
    for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
      const QString caption = group->title();
      SCOPED_TRACE(std::to_string(id) + " \"" + caption.toStdString() + "\"");
      const QImage drawn = group->grab().toImage();
      group->setTitle(QString());
      const QImage bare = group->grab().toImage();
      group->setTitle(caption);
      const int w = drawn.width(), h = drawn.height();
      const QRgb background = drawn.pixel(w / 2, h / 2);

      // The top line, found right of any caption, where a caption's middle is.
      int lineY = 0;
      while (lineY < h && drawn.pixel(w - 4, lineY) == background) ++lineY;
      const double middle = (group->fontMetrics().height() - 1) / 2.0;
      EXPECT_LE(std::abs(lineY - middle), 1.0) << "line at " << lineY;
      const QRect ink = Difference(drawn, bare);
      if (caption.isEmpty()) {
        EXPECT_TRUE(ink.isNull());
        for (int x = 0; x < w - 1; ++x) EXPECT_NE(drawn.pixel(x, lineY), background) << x;
      } else {
        // The caption's letters sit on either side of the line, and it shows the line's gap
        // between them, inside the frame.
        ASSERT_FALSE(ink.isNull()) << "the caption is drawn";
        EXPECT_LE(std::abs(lineY - (ink.top() + ink.bottom()) / 2.0), 1.5)
            << "line at " << lineY << ", caption from " << ink.top() << " to " << ink.bottom();
        EXPECT_GT(ink.left(), 2);
        EXPECT_LT(ink.right(), w - 4);
        EXPECT_NE(drawn.pixel(2, lineY), background) << "the line starts left of the caption";
        int gapPixels = 0;
        for (int x = ink.left(); x <= ink.right(); ++x)
          gapPixels += drawn.pixel(x, lineY) == background;
        EXPECT_GT(gapPixels, 0) << "the line runs through the caption";
      }

      // The frame's sides start at the top line and reach the bottom.
      for (int y = lineY; y < h - 1; ++y) {
        ASSERT_NE(drawn.pixel(0, y), background) << "left side at " << y;
        ASSERT_NE(drawn.pixel(w - 2, y), background) << "right side at " << y;
      }
      EXPECT_NE(drawn.pixel(w / 2, h - 2), background) << "bottom line";
      ++measured;
    }
  }
  EXPECT_GT(measured, 0);
}

// A label that sits in a group box, the dashed rule among them, ends inside the group's
// frame, whatever its text's width.
TEST(QtGroupBox, LabelsStayInsideTheFrameOfTheirGroup) {
  constexpr int kFrameLines = 2;
  for (int id : kTemplateIds) {
    CDialog dialog(DialogTemplate(id));
    CQtDialogWindow window(dialog, nullptr);
    for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
      const QRect inside = group->geometry().adjusted(kFrameLines, 0, -kFrameLines, -kFrameLines);
      for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!group->geometry().contains(label->geometry().topLeft())) continue;
        EXPECT_TRUE(inside.contains(label->geometry()))
            << id << " \"" << label->text().toStdString() << "\" in \""
            << group->title().toStdString() << "\"";
      }
    }
  }
}

}  // namespace

}  // namespace quorvane
