#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Panel.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtHost.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"
#include "support/StandInLauncher.h"

namespace quorvane {

namespace {

// Acts on the modal window once the modal loop runs; should the action leave the window open,
// it is ended with -1 so a fault fails the test instead of hanging it.
template <class Window, class Action>
void WhenModal(Action action) {
  QTimer::singleShot(0, qApp, [action] {
    auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    action(*window);
    if (window->isVisible()) window->done(-1);
  });
}

}  // namespace

TEST(QtHost, ModalRunEndsWithTheResultAHandlerGivesEndDialog) {
  struct CEnding : CDialog {
    CEnding() : CDialog(MainDialogTemplate()) {
      OnEvent(IDC_LOAD_DATA, ControlEvent::Clicked, [this] {
        EndDialog(7);
        stillOpenInHandler = Window() != nullptr;
      });
    }
    bool stillOpenInHandler = false;
  } dialog;
  WhenModal<CQtDialogWindow>([](CQtDialogWindow& window) {
    QTest::mouseClick(window.Control(IDC_LOAD_DATA), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_TRUE(dialog.stillOpenInHandler);
  EXPECT_EQ(dialog.Window(), nullptr);

  // The close box ends the plain dialog through OnClose and OnCancel.
  CDialog info(DataSetInfoTemplate());
  WhenModal<CQtDialogWindow>([](CQtDialogWindow& window) { window.close(); });
  EXPECT_EQ(info.DoModal(), kIdCancel);
}

// A command's repaints reach the window's panels, which paint every pixel themselves, so the
// area of a dialog that has just closed over a plot shows the plot again.
TEST(QtHost, RepaintsInTheMiddleOfACommandReachThePanels) {
  struct CCounting : CPanel {
    void OnPaint(CCanvas&) override { ++paints; }
    int paints = 0;
  };
  struct CWithPlots : CDialog {
    CWithPlots() : CDialog(MainDialogTemplate()) { AttachPanel(IDC_ITERATION_PLOT, plot); }
    CCounting plot;
  } dialog;
  int before = 0, after = 0;
  WhenModal<CQtDialogWindow>([&](CQtDialogWindow& window) {
    QApplication::processEvents();
    WhenModal<QMessageBox>([](QMessageBox& box) { box.done(0); });
    Host().MessageBox("closes over the plot", "Error", kMsgIconStop);
    before = dialog.plot.paints;
    Host().ServeRepaints();
    after = dialog.plot.paints;
    window.done(0);
  });
  dialog.DoModal();
  EXPECT_EQ(after, before + 1);
}

TEST(QtHost, MessageBoxesShowTheirIconTextAndCaptionWithOneOkButton) {
  struct Case {
    unsigned style;
    QMessageBox::Icon icon;
  };
  for (Case c : {Case{kMsgIconStop, QMessageBox::Critical},
                 Case{kMsgIconExclamation, QMessageBox::Warning}}) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text, caption;
    qsizetype buttons = 0;
    WhenModal<QMessageBox>([&](QMessageBox& box) {
      icon = box.icon();
      text = box.text();
      caption = box.windowTitle();
      buttons = box.buttons().size();
      box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(Host().MessageBox("Cannot open «data».", "Quorvane", c.style), kIdOk);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(text, QString::fromUtf8("Cannot open «data»."));
    EXPECT_EQ(caption, "Quorvane");
    EXPECT_EQ(buttons, 1);
  }
}

TEST(QtHost, TasksPostedFromAnotherThreadRunInOrderOnTheGuiThread) {
  std::vector<int> order;
  bool allOnGuiThread = true;
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i)
      Host().Post([&, i] {
        order.push_back(i);
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == qApp->thread();
      });
  });
  worker.join();
  EXPECT_TRUE(order.empty());  // posting never runs the task on the spot
  QCoreApplication::sendPostedEvents();
  std::vector<int> expected(200);
  for (int i = 0; i < 200; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(allOnGuiThread);
}

// The viewer through stand-in launchers on the PATH: the launcher's exit status is the answer.
TEST(QtHostViewer, TheLaunchersExitStatusIsTheAnswer) {
  {
    CStandInLauncher handsOver(CStandInLauncher::Record() + "\nexit 0");
    EXPECT_TRUE(Host().OpenInViewer("/tmp/q out/1_output.txt"));
    EXPECT_EQ(handsOver.Arguments(), "1\n/tmp/q out/1_output.txt\n");
  }
  CStandInLauncher fails(CStandInLauncher::Record() + "\nexit 3");
  EXPECT_FALSE(Host().OpenInViewer("/tmp/q out/1_output.txt"));
  EXPECT_EQ(fails.Arguments(), "1\n/tmp/q out/1_output.txt\n") << "it was asked, and said no";
}

// While the launcher hands the file over, the program's own events go on (a window repaints,
// the worker's posted updates arrive), but a close request waits until the command is done.
TEST(QtHostViewer, WhileTheLauncherWorksPostedTasksRunAndACloseWaits) {
  struct CCounting : CDialog {
    CCounting() : CDialog(DataSetInfoTemplate()) {}
    void OnClose() override { ++closes; }
    int closes = 0;
  } dialog;
  CQtDialogWindow window(dialog, nullptr);
  dialog.AttachWindow(&window);
  window.show();
  CStandInLauncher standIn("sleep 0.3\nexit 0");
  bool posted = false;
  Host().Post([&posted] { posted = true; });
  QTimer::singleShot(0, &window, [&window] { window.close(); });
  EXPECT_TRUE(Host().OpenInViewer("/tmp/out.txt"));
  EXPECT_TRUE(posted);
  EXPECT_EQ(dialog.closes, 0) << "no OnClose in the middle of a command";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(dialog.closes, 1) << "the close comes once the command is done";
  dialog.AttachWindow(nullptr);
}

// The plain desktop's fallback runs the viewer in the launcher's foreground: after the
// patience the file counts as handed over, and the window is the user's again.
TEST(QtHostViewer, ALauncherThatKeepsRunningHasHandedTheFileOver) {
  CStandInLauncher standIn("echo $$ >\"$(dirname \"$0\")/pid\"\nexec sleep 60");
  EXPECT_TRUE(Host().OpenInViewer("/tmp/out.txt"));
  pid_t pid = 0;
  std::ifstream(standIn.Folder() + "/pid") >> pid;
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, SIGTERM), 0) << "the viewer was still running";
}

}  // namespace quorvane
