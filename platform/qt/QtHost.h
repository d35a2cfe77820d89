#pragma once
// The host of the real program: dialogs as QDialog windows, Qt's message boxes and file
// chooser, the desktop's viewer, and posted tasks as queued calls on the GUI thread. Create it
// on the GUI thread after the QApplication, and keep both alive while any dialog runs.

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
  bool OpenInViewer(const std::string& path) override;
  void Post(std::function<void()> task) override;
  int TrackPopupMenu(const CMenuTemplate& menu, CPoint screen) override;
};

}  // namespace quorvane
