// The keys a desktop user presses by habit, on the real main window: Enter and Escape keep it
// and its work, the close box and its keys end it. And where the focus lands when the small
// dialogs open: on the field the user changes, so typing goes there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "model/DataSetInfoDlg.h"
#include "platform/Host.h"
#include "platform/qt/QtDialogWindow.h"
#include "resources/ControlIds.h"
#include "results/OnlineTrainingDlg.h"
#include "tests/qt/WhenModal.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

QLineEdit* Edit(CQtDialogWindow& window, int id) {
  return qobject_cast<QLineEdit*>(window.Control(id));
}

TEST(MainWindowKeys, EnterTakesTheFieldsAndEscapeEndsNothing) {
  CQuorvaneDlg dlg;
  std::vector<std::string> messages;
  bool openAfterKeys = false;
  WhenModal<CQtDialogWindow>([&](CQtDialogWindow& main) {
    QLineEdit* trials = Edit(main, IDC_TRIALS);
    trials->setText("lots");
    trials->setFocus();
    WhenModal<QMessageBox>([&](QMessageBox& box) {
      messages.push_back(box.text().toStdString());
      box.accept();
    });
    QTest::keyClick(trials, Qt::Key_Return);
    trials->setText("7");
    QTest::keyClick(trials, Qt::Key_Enter);
    QTest::keyClick(trials, Qt::Key_Escape);
    QTest::keyClick(Edit(main, IDC_NOTE), Qt::Key_Escape);
    openAfterKeys = main.isVisible() && dlg.Window() == &main;
    main.close();
  });
  dlg.DoModal();
  EXPECT_EQ(messages, std::vector<std::string>{kMsgNotUnsigned});
  EXPECT_TRUE(openAfterKeys);
  EXPECT_EQ(dlg.m_nTrials.load(), 7u);
}

TEST(MainWindowKeys, TheCloseBoxAltF4AndCtrlQEndTheProgramThroughClose) {
  const std::vector<std::pair<const char*, std::function<void(CQtDialogWindow&)>>> closers = {
      {"close box", [](CQtDialogWindow& main) { main.close(); }},
      {"Alt+F4",
       [](CQtDialogWindow& main) {
         QTest::keyClick(main.Control(IDC_DESIRED_ERROR), Qt::Key_F4, Qt::AltModifier);
       }},
      {"Ctrl+Q",
       [](CQtDialogWindow& main) {
         QTest::keyClick(main.Control(IDC_ITERATIONS), Qt::Key_Q, Qt::ControlModifier);
       }},
  };
  for (const auto& [name, close] : closers) {
    SCOPED_TRACE(name);
    CQuorvaneDlg dlg;
    ASSERT_TRUE(dlg.m_pInputs.Allocate(4));
    bool ended = false;
    WhenModal<CQtDialogWindow>([&, close = close](CQtDialogWindow& main) {
      close(main);
      ended = !main.isVisible();
      if (!ended) main.done(-1);  // a fault fails the test instead of hanging it
    });
    EXPECT_EQ(dlg.DoModal(), kIdCancel);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(dlg.m_pInputs.IsNull()) << "the window's Close ran";
  }
}

// Each dialog opened on its own: the widget with the focus once it shows, and what typing
// there does.
TEST(DialogFocus, TheDialogsOpenOnTheFieldTheUserChanges) {
  CDataSetInfoDlg info;
  info.m_nInputs = 2;
  info.m_nOutputs = 1;
  info.m_nPatterns = 4;
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    info.m_nDataType = type;
    const int expected = type == 0 ? IDC_INFO_CLASSIFICATION : IDC_INFO_APPROXIMATION;
    bool focused = false;
    WhenModal<CQtDialogWindow>([&](CQtDialogWindow& window) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      focused = QApplication::focusWidget() == window.Control(expected);
      // Enter at the focused radio button is the dialog's OK.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(info.DoModal(), kIdOk);
    EXPECT_TRUE(focused);
  }

  COnlineTrainingDlg online;
  online.m_nCurrentUnits = 3;
  online.m_nExtraUnits = 6;  // the number given last time
  bool focused = false;
  WhenModal<CQtDialogWindow>([&](CQtDialogWindow& window) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focused = QApplication::focusWidget() == window.Control(IDC_ONLINE_EXTRA_UNITS);
    QTest::keyClicks(QApplication::focusWidget(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(online.DoModal(), kIdOk);
  EXPECT_TRUE(focused);
  EXPECT_EQ(online.m_nExtraUnits, 2u) << "what the user typed replaced the number";
  EXPECT_EQ(online.m_nCurrentUnits, 3u);
}

}  // namespace

}  // namespace quorvane
