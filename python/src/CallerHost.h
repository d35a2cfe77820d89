#pragma once
// The host of the Python package. There is no window and no user: a message box that a command
// shows becomes an error of the calling thread, which the binding raises as an exception, and a
// file chooser is answered with the path the caller handed over. Dialogs are cancelled, nothing
// is shown in a viewer, and the clock and folders are the system's.

#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace quorvane {

class CCallerHost : public CHost {
 public:
  int RunModal(CDialog& dialog) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
  int TrackPopupMenu(const CMenuTemplate& menu, CPoint screen) override;
  bool ChooseOpenFile(const CFileRequest& request, std::string& path) override;
  // Nothing is saved through a chooser and there are no panels to picture.
  bool ChooseSaveFile(const CFileRequest& request, std::string& path) override;
  bool PanelPicture(CPanel& panel, CPicture& picture) override;
  std::uint32_t TickCount() override;
  CLocalTime LocalTime() override;
  std::string ExecutableFolder() override;
  bool OpenInViewer(const std::string& path) override;
  // No window thread: the task runs at once on the posting thread.
  void Post(std::function<void()> task) override;
};

// Makes a CCallerHost the process's host unless a host is already set.
void InstallCallerHost();

// One command called on this thread: the answer its file chooser gets, and the texts of the
// message boxes it showed. Scopes do not nest.
class CCallerScope {
 public:
  explicit CCallerScope(std::optional<std::string> fileAnswer = std::nullopt);
  CCallerScope(const CCallerScope&) = delete;
  CCallerScope& operator=(const CCallerScope&) = delete;
  ~CCallerScope();

  // The text of the last message box shown, or an empty text.
  std::string LastMessage() const;
};

}  // namespace quorvane
