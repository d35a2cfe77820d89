// SIGTERM and SIGINT close the real window as its close box does: a running worker is stopped
// and joined before the arrays go, and windows open over the main window close first, each in
// its turn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <string>

#include "platform/Host.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtStopSignals.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"
#include "support/TempFolder.h"
#include "tests/qt/WhenModal.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// The handlers as the program installs them, for the length of one test.
class QtStopSignals : public ::testing::Test {
 protected:
  // Should the signal leave windows open, they are ended after a while and the test fails
  // instead of hanging.
  void GiveUpLater(QWidget& main) {
    QTimer::singleShot(10000, &main, [this] {
      gaveUp = true;
      while (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->done(-1);
    });
  }

  CQtHost& host = static_cast<CQtHost&>(Host());
  CQtStopSignals stopSignals{[this] { host.CloseAllWindows(); }};
  bool gaveUp = false;
};

TEST_F(QtStopSignals, SigtermClosesTheWindowAfterJoiningItsRun) {
  CTempFolder folder;
  const std::string data = folder.Write("xor.txt", "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n");
  CQuorvaneDlg dlg;
  bool running = false;
  WhenModal<CQtDialogWindow>([&](CQtDialogWindow& main) {
    GiveUpLater(main);
    WhenModal<QFileDialog>([&](QFileDialog& chooser) {
      WhenModal<CQtDialogWindow>(
          [](CQtDialogWindow& info) { QTest::mouseClick(info.Control(kIdOk), Qt::LeftButton); });
      chooser.selectFile(QString::fromStdString(data));
      QMetaObject::invokeMethod(&chooser, "accept");
    });
    QTest::mouseClick(main.Control(IDC_LOAD_DATA), Qt::LeftButton);
    WhenModal<CQtDialogWindow>(
        [](CQtDialogWindow& init) { QTest::keyClick(&init, Qt::Key_Return); });
    QTest::mouseClick(main.Control(IDC_INITIALIZATION), Qt::LeftButton);
    static_cast<QLineEdit*>(main.Control(IDC_ITERATIONS))->setText("4000000000");
    QTest::mouseClick(main.Control(IDC_START_TRAINING), Qt::LeftButton);
    auto* iteration = static_cast<QLineEdit*>(main.Control(IDC_CUR_ITERATION));
    for (int wait = 0; wait < 2000 && iteration->text() == "0"; ++wait) QTest::qWait(5);
    running = dlg.m_run.Active() && iteration->text() != "0";
    std::raise(SIGTERM);
  });
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
  EXPECT_FALSE(gaveUp) << "the signal closed the window";
  EXPECT_TRUE(running) << "the signal came during the run";
  EXPECT_FALSE(dlg.m_run.Active()) << "the worker was joined";
  EXPECT_EQ(dlg.m_bRunning.load(), 0);
  EXPECT_TRUE(dlg.m_pInputs.IsNull()) << "the close box's release of the arrays";
}

TEST_F(QtStopSignals, SigintClosesAMessageBoxOverTheWindowThenTheWindow) {
  CQuorvaneDlg dlg;
  std::string message;
  WhenModal<CQtDialogWindow>([&](CQtDialogWindow& main) {
    GiveUpLater(main);
    WhenModal<QMessageBox>([&](QMessageBox& box) {
      message = box.text().toStdString();
      std::raise(SIGINT);
    });
    QTest::mouseClick(main.Control(IDC_INITIALIZATION), Qt::LeftButton);
  });
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
  EXPECT_FALSE(gaveUp) << "the signal closed the box and the window";
  EXPECT_EQ(message, "Please Load Data Set !");

  // The closing ended with the window: the next dialog stays until its user ends it.
  CDialog info(DataSetInfoTemplate());
  WhenModal<CQtDialogWindow>([](CQtDialogWindow& window) {
    QTest::qWait(50);
    QTest::mouseClick(window.Control(kIdOk), Qt::LeftButton);
  });
  EXPECT_EQ(info.DoModal(), kIdOk);
}

}  // namespace

}  // namespace quorvane
