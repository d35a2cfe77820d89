#include "platform/qt/QtHost.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "platform/SystemServices.h"
#include "platform/qt/FileFilter.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtPanelWidget.h"

namespace quorvane {

namespace {

QMessageBox::Icon MessageIcon(unsigned style) {
  switch (style & 0xF0u) {
    case kMsgIconStop:
      return QMessageBox::Critical;
    case kMsgIconExclamation:
      return QMessageBox::Warning;
    default:
      return QMessageBox::NoIcon;
  }
}

// While it lives, no window takes a close request: the last one is kept and given again once
// the event loop serves the program's own events, so no dialog's OnClose runs in the middle of
// the command that waits.
class CCloseHeld : public QObject {
 public:
  CCloseHeld() { qApp->installEventFilter(this); }
  ~CCloseHeld() override {
    qApp->removeEventFilter(this);
    if (m_window) QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Close || !object->isWidgetType()) return false;
    m_window = static_cast<QWidget*>(object);
    event->ignore();
    return true;
  }

 private:
  QPointer<QWidget> m_window;
};

}  // namespace

// One modal window's run on the stack of the host's modal windows. While everything is being
// closed, a window that opens is closed in its turn, and the one below a window that returns.
class CQtHost::CModalScope {
 public:
  CModalScope(CQtHost& host, QWidget* window) : m_host(host), m_bArrow(host.m_nWaitDepth > 0) {
    m_host.m_modal.push_back(window);
    // The user works in the window: the busy pointer is the command's, not the window's.
    if (m_bArrow) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    CloseNextLater();
  }
  ~CModalScope() {
    m_host.m_sinceRepaints.invalidate();  // the window's area is uncovered: repaint it first
    if (m_bArrow) QGuiApplication::restoreOverrideCursor();
    m_host.m_modal.pop_back();
    m_host.m_closeAsked = nullptr;
    // The outermost window has ended: the closing is done.
    if (m_host.m_modal.empty()) m_host.m_bClosingAll = false;
    CloseNextLater();
  }
  CModalScope(const CModalScope&) = delete;
  CModalScope& operator=(const CModalScope&) = delete;

 private:
  // From the event loop that runs next, so a window returns fully before the one below closes.
  void CloseNextLater() {
    if (m_host.m_bClosingAll)
      QTimer::singleShot(0, qApp, [host = &m_host] { host->CloseTopWindow(); });
  }

  CQtHost& m_host;
  const bool m_bArrow;
};

void CQtHost::CloseAllWindows() {
  if (m_modal.empty()) return;
  m_bClosingAll = true;
  CloseTopWindow();
}

void CQtHost::CloseTopWindow() {
  if (m_modal.empty() || m_modal.back() == m_closeAsked) return;
  QWidget* top = m_modal.back();
  m_closeAsked = top;
  if (auto* ours = qobject_cast<CQtDialogWindow*>(top))
    ours->close();  // the close box: the dialog's OnClose decides
  else if (auto* dialog = qobject_cast<QDialog*>(top))
    dialog->reject();
  else
    top->close();
}

int CQtHost::RunModal(CDialog& dialog) {
  // Owned by the window that is modal now, so a nested dialog opens over it.
  CQtDialogWindow window(dialog, QApplication::activeModalWidget());
  CModalScope scope(*this, &window);
  return window.Run();
}

int CQtHost::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  QMessageBox box(MessageIcon(style), QString::fromUtf8(caption), QString::fromUtf8(text),
                  QMessageBox::Ok, QApplication::activeModalWidget());
  CModalScope scope(*this, &box);
  box.exec();
  return kIdOk;
}

namespace {

// Runs the chooser as the request says; the path chosen, or false when the user cancels.
bool RunChooser(QFileDialog& chooser, const CFileRequest& request, std::string& path) {
  QString filter = QString::fromUtf8(QtNameFilter(request.filter));
  if (!filter.isEmpty()) chooser.setNameFilter(filter);
  chooser.setDefaultSuffix(QString::fromUtf8(request.defaultExtension));
  if (!request.initialName.empty())
    chooser.selectFile(QFile::decodeName(request.initialName.c_str()));
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return false;
  path = QFile::encodeName(chooser.selectedFiles().front()).toStdString();
  return true;
}

}  // namespace

bool CQtHost::ChooseOpenFile(const CFileRequest& request, std::string& path) {
  QFileDialog chooser(QApplication::activeModalWidget());
  CModalScope scope(*this, &chooser);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::ExistingFile);
  return RunChooser(chooser, request, path);
}

bool CQtHost::ChooseSaveFile(const CFileRequest& request, std::string& path) {
  QFileDialog chooser(QApplication::activeModalWidget());
  CModalScope scope(*this, &chooser);
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  return RunChooser(chooser, request, path);
}

bool CQtHost::PanelPicture(CPanel& panel, CPicture& picture) {
  auto* widget = dynamic_cast<CQtPanelWidget*>(panel.View());
  if (!widget) return false;
  picture = widget->Picture();
  return true;
}

std::uint32_t CQtHost::TickCount() { return SystemTickCount(); }

CLocalTime CQtHost::LocalTime() { return SystemLocalTime(); }

std::string CQtHost::ExecutableFolder() { return SystemExecutableFolder(); }

bool CQtHost::OpenInViewer(const std::string& path) {
  CViewerLaunch launch(path);
  if (!launch.Answer()) {
    // The windows keep painting and posted tasks keep running; the user's input waits.
    CCloseHeld held;
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
      if (launch.Answer()) wait.quit();
    });
    poll.start(10);
    QTimer::singleShot(kViewerPatience, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
  }
  // A launcher still running by then shows the file itself, in the foreground.
  return launch.Answer().value_or(true);
}

void CQtHost::BeginWaitCursor() {
  if (m_nWaitDepth++ == 0) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtHost::EndWaitCursor() {
  if (m_nWaitDepth > 0 && --m_nWaitDepth == 0) QGuiApplication::restoreOverrideCursor();
}

void CQtHost::ServeRepaints() {
  if (m_sinceRepaints.isValid() && m_sinceRepaints.elapsed() < kRepaintInterval.count()) return;
  // Painted at once rather than through the event loop, whose timers, posted tasks and close
  // requests belong after the command; each window is drawn whole, so a closed dialog's area
  // is too. A window's repaint leaves out the children that paint all their pixels themselves
  // (the plot panels), so they are repainted one by one.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    window->repaint();
    for (QWidget* child : window->findChildren<QWidget*>())
      if (child->testAttribute(Qt::WA_OpaquePaintEvent) && child->isVisible()) child->repaint();
  }
  m_sinceRepaints.start();
}

void CQtHost::Post(std::function<void()> task) {
  // A queued call is a posted event: thread-safe, and served in posting order.
  QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
}

int CQtHost::TrackPopupMenu(const CMenuTemplate& menu, CPoint screen) {
  QMenu popup(QApplication::activeModalWidget());
  CModalScope scope(*this, &popup);
  for (const CMenuItem& item : menu.items)
    popup.addAction(QString::fromUtf8(item.text))->setData(item.commandId);
  QAction* chosen = popup.exec(QPoint(screen.x, screen.y));
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace quorvane
