// The window on a screen too small for it (the test program started with --screen=640x480):
// the layout stays, the client area scrolls, and every control can be brought into view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "platform/Dialog.h"
#include "platform/qt/QtDialogWindow.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

namespace {

class SmallScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::primaryScreen()->availableGeometry().width() > 800)
      GTEST_SKIP() << "run with --screen=640x480";
  }
};

// Records the right-button clicks that reach it, in client coordinates.
class CClicked : public CDialog {
 public:
  CClicked() : CDialog(MainDialogTemplate()) {}
  void OnRButtonDown(CPoint client) override { clicks.push_back(client); }
  std::vector<CPoint> clicks;
};

TEST_F(SmallScreen, TheMainWindowFitsAndScrollsToEveryControl) {
  CClicked dialog;
  CQtDialogWindow window(dialog, nullptr);
  const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() -
                     QSize(CQtDialogWindow::kFrameWidth, CQtDialogWindow::kFrameHeight);
  ASSERT_NE(window.Scroller(), nullptr);
  EXPECT_EQ(window.size(), room);
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "still a fixed frame";
  // The client area keeps the template's size and the controls their rectangles.
  EXPECT_EQ(window.ClientArea()->size(), QSize(971, 582));
  EXPECT_EQ(window.Control(IDC_LOAD_DATA)->geometry(), QRect(456, 132, 78, 26));
  window.show();
  QScrollArea& scroller = *window.Scroller();
  const QRect viewport = scroller.viewport()->rect();
  for (int id : {IDC_ITERATION_PLOT, IDC_INFO_LIST, IDC_SHOW_INFO, IDC_CLASS_MAP, IDC_CLEAR_CURVES,
                 IDC_MULTIPLE_CURVES, IDC_NOTE, IDC_VERIFICATION}) {
    QWidget* control = window.Control(id);
    scroller.ensureWidgetVisible(control, 0, 0);
    const QRect shown(control->mapTo(scroller.viewport(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(viewport.contains(shown)) << id;
  }
  // Scrolled to the far corner, a right click on the map still reaches the dialog at the
  // click's place in the client area.
  scroller.horizontalScrollBar()->setValue(scroller.horizontalScrollBar()->maximum());
  scroller.verticalScrollBar()->setValue(scroller.verticalScrollBar()->maximum());
  QWidget* map = window.Control(IDC_CLASS_MAP);
  const QPoint inMap = map->geometry().center();
  QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                    window.ClientArea()->mapTo(&window, inMap));
  ASSERT_EQ(dialog.clicks.size(), 1u);
  EXPECT_EQ(dialog.clicks[0], (CPoint{inMap.x(), inMap.y()}));
  EXPECT_EQ(window.ClientToScreen(CPoint{inMap.x(), inMap.y()}),
            (CPoint{map->mapToGlobal(map->rect().center()).x(),
                    map->mapToGlobal(map->rect().center()).y()}));
}

TEST_F(SmallScreen, DialogsThatFitShowTheirClientAreaWhole) {
  CDialog dialog(DataSetInfoTemplate());
  CQtDialogWindow window(dialog, nullptr);
  EXPECT_EQ(window.Scroller(), nullptr);
  EXPECT_EQ(window.size(), window.ClientArea()->size());
}

}  // namespace

}  // namespace quorvane
