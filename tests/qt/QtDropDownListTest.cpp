// The algorithm list of the real main window, closed and open, under the application's style
// and under the plain Windows style: every item shows whole at the control's rectangle.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "platform/qt/QtDialogWindow.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"
#include "support/EveryAlgorithm.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// The main window after its initialisation, with the algorithm list drawn in one style.
class AlgorithmList : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (*GetParam()) {
      style.reset(QStyleFactory::create(GetParam()));
      ASSERT_NE(style, nullptr);
    }
    dlg.AttachWindow(&window);
    dlg.OnInitDialog();
    list = qobject_cast<QComboBox*>(window.Control(IDC_ALGORITHM));
    ASSERT_NE(list, nullptr);
    if (style) list->setStyle(style.get());
  }
  void TearDown() override {
    if (list) list->setStyle(nullptr);
    dlg.AttachWindow(nullptr);
  }

  std::unique_ptr<QStyle> style;
  CQuorvaneDlg dlg;
  CQtDialogWindow window{dlg, nullptr};
  QComboBox* list = nullptr;
};

// The closed list drawn at its rectangle is, wherever a wider copy of it draws its item, the
// same pixels: neither the arrow nor the edge cuts the text.
TEST_P(AlgorithmList, ClosedListShowsEachItemWhole) {
  const QRect placed = window.Units().ToPixels(MainDialogTemplate().Find(IDC_ALGORITHM)->rect);
  ASSERT_EQ(list->width(), placed.width());
  ASSERT_EQ(list->count(), AlgorithmCount()) << "an item for every algorithm";
  for (int i = 0; i < list->count(); ++i) {
    SCOPED_TRACE(list->itemText(i).toStdString());
    list->setCurrentIndex(i);
    const QImage closed = list->grab().toImage();
    list->resize(placed.width() + 200, list->height());
    const QImage wide = list->grab().toImage();
    list->resize(placed.width(), list->height());

    // Columns of the item's text in the wide copy: those unlike a column of bare panel.
    const int bare = placed.width() + 100;
    int textColumns = 0;
    for (int x = 0; x < placed.width(); ++x) {
      bool ink = false;
      for (int y = 0; y < wide.height(); ++y) ink = ink || wide.pixel(x, y) != wide.pixel(bare, y);
      if (!ink) continue;
      ++textColumns;
      for (int y = 0; y < wide.height(); ++y)
        ASSERT_EQ(closed.pixel(x, y), wide.pixel(x, y)) << "column " << x << " row " << y;
    }
    EXPECT_GT(textColumns, list->fontMetrics().horizontalAdvance(list->itemText(i)) / 2);
  }
}

// The open list is as wide as its longest item, even when the closed list is narrower.
TEST_P(AlgorithmList, OpenListIsAsWideAsItsLongestItem) {
  for (int width : {list->width(), 60}) {
    SCOPED_TRACE(width);
    list->resize(width, list->height());
    list->showPopup();
    QAbstractItemView* items = list->view();
    ASSERT_TRUE(items->isVisible());
    EXPECT_GE(items->viewport()->width(), items->sizeHintForColumn(0));
    for (int i = 0; i < list->count(); ++i)
      EXPECT_GE(items->viewport()->width(),
                items->fontMetrics().horizontalAdvance(list->itemText(i)))
          << list->itemText(i).toStdString();
    list->hidePopup();
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, AlgorithmList, ::testing::Values("", "Windows"),
                         [](const auto& info) {
                           return std::string(*info.param ? info.param : "ApplicationStyle");
                         });

}  // namespace

}  // namespace quorvane
