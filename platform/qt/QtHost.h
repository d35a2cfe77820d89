#pragma once
// The host of the real program: dialogs as QDialog windows, Qt's message boxes and file
// chooser, the desktop's viewer through `xdg-open`, and posted tasks as queued calls on the
// GUI thread. Create it on the GUI thread after the QApplication, and keep both alive while
// any dialog runs.

#include <chrono>

#include "platform/Host.h"

namespace quorvane {

class CQtHost : public CHost {
 public:
  int RunModal(CDialog& dialog) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
  bool ChooseOpenFile(const CFileRequest& request, std::string& path) override;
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
};

}  // namespace quorvane
