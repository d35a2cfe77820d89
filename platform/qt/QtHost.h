#pragma once
// The host of the real program: dialogs as QDialog windows, Qt's message boxes and file
// choosers, pictures of the panels as their widgets paint them, the desktop's viewer through
// `xdg-open`, and posted tasks as queued calls on the GUI thread. Create it on the GUI thread
// after the QApplication, and keep both alive while any dialog runs.

#include <QElapsedTimer>
#include <chrono>
#include <vector>

#include "platform/Host.h"

class QWidget;

namespace quorvane {

class CQtHost : public CHost {
 public:
  // Closes the open windows from the top down, each as its close box or Escape does and each
  // once the one above it has returned, down to the main window, which then stops and joins
  // its run and ends: what a stop signal asks of the program. GUI thread.
  void CloseAllWindows();

  int RunModal(CDialog& dialog) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
  bool ChooseOpenFile(const CFileRequest& request, std::string& path) override;
  // A QFileDialog in save mode, which asks before it lets the user replace a file.
  bool ChooseSaveFile(const CFileRequest& request, std::string& path) override;
  bool PanelPicture(CPanel& panel, CPicture& picture) override;
  std::uint32_t TickCount() override;
  CLocalTime LocalTime() override;
  std::string ExecutableFolder() override;
  // Starts `xdg-open` and waits for its answer, serving paint and posted events meanwhile;
  // a launcher that has not answered within kViewerPatience runs the viewer in its own
  // foreground (the plain desktop's fallback), so the file counts as handed over.
  bool OpenInViewer(const std::string& path) override;
  static constexpr std::chrono::milliseconds kViewerPatience{3000};
  void Post(std::function<void()> task) override;
  int TrackPopupMenu(const CMenuTemplate& menu, CPoint screen) override;
  // The busy pointer is Qt's application-wide override cursor; a modal window opened under it
  // pushes the ordinary arrow above it while it runs.
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  // Repaints every window at once, at most every kRepaintInterval but always first after a
  // modal window has closed; no event is served, so no close request comes in the middle.
  void ServeRepaints() override;
  static constexpr std::chrono::milliseconds kRepaintInterval{100};

 private:
  class CModalScope;
  // Closes the innermost modal window unless it was asked to already.
  void CloseTopWindow();

  std::vector<QWidget*> m_modal;  // the modal windows running now, innermost last
  QWidget* m_closeAsked = nullptr;
  bool m_bClosingAll = false;
  int m_nWaitDepth = 0;
  QElapsedTimer m_sinceRepaints;
};

}  // namespace quorvane
