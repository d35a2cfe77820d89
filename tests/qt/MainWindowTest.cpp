#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/Host.h"
#include "platform/qt/QtDialogWindow.h"
#include "resources/ControlIds.h"
#include "support/TempFolder.h"
#include "tests/qt/WhenModal.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// The real main window: Load Data at its place, a file chosen in the real chooser, the Data
// Set Information dialog answered, the data set loaded and its title shown.
TEST(MainWindow, LoadDataThroughTheRealWidgets) {
  CTempFolder folder;
  const std::string path = folder.Write("xor.txt", "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n");
  CQuorvaneDlg dlg;
  QString shownTitle;
  QRect loadDataRect;
  WhenModal<CQtDialogWindow>([&](CQtDialogWindow& main) {
    loadDataRect = main.Control(IDC_LOAD_DATA)->geometry();
    WhenModal<QFileDialog>([&](QFileDialog& chooser) {
      WhenModal<CQtDialogWindow>(
          [](CQtDialogWindow& info) { QTest::mouseClick(info.Control(kIdOk), Qt::LeftButton); });
      chooser.selectFile(QString::fromStdString(path));
      QMetaObject::invokeMethod(&chooser, "accept");
    });
    QTest::mouseClick(main.Control(IDC_LOAD_DATA), Qt::LeftButton);
    shownTitle = static_cast<QLineEdit*>(main.Control(IDC_TRAINING_SET))->text();
    main.close();
  });
  dlg.DoModal();
  // 304, 81, 52, 16 dialog units at 1.5 by 1.625 pixels each.
  EXPECT_EQ(loadDataRect, QRect(456, 132, 78, 26));
  EXPECT_EQ(dlg.m_bDataLoaded, 1);
  EXPECT_EQ(dlg.m_nPatterns, 4u);
  EXPECT_EQ(dlg.m_nInputs, 2u);
  EXPECT_EQ(shownTitle, "xor");
  EXPECT_EQ(dlg.m_plotClassMap.Snapshot().m_bShow, 1u);
}

}  // namespace

}  // namespace quorvane
