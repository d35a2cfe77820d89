#pragma once
// The services that the program asks of its window system, one host per process: modal runs
// of dialogs, message boxes, the open- and save-file choosers, time, the executable's folder and
// the folder files go into, pictures of panels, showing a file in the desktop's viewer, and
// posting work to the window's thread. The headless host (tests, batch runs) and the Qt host
// (the real window) implement it.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Geometry.h"
#include "platform/MenuTemplate.h"
#include "platform/Picture.h"

namespace quorvane {

class CDialog;
class CPanel;

// Results of a modal run.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Message box styles: an OK button with this icon.
constexpr unsigned kMsgIconStop = 16;
constexpr unsigned kMsgIconExclamation = 48;

// What a file chooser is asked for. The filter has the form
// "Text files (*.txt)|*.txt|All files (*.*)|*.*||": name and pattern pairs.
struct CFileRequest {
  std::string defaultExtension;
  std::string initialName;
  std::string filter;
};

struct CLocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class CHost {
 public:
  virtual ~CHost() = default;

  // Builds the dialog's window from its template, runs OnInitDialog and lets the user work
  // until the dialog ends; returns the result given to EndDialog.
  virtual int RunModal(CDialog& dialog) = 0;
  // A modal message box with an OK button; returns kIdOk.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
  // Shows the menu's items as a popup with its top-left corner at the screen point, tracked
  // with the right button, and waits for the choice; returns the chosen item's command id, or
  // 0 when the user dismisses the menu.
  virtual int TrackPopupMenu(const CMenuTemplate& menu, CPoint screen) = 0;
  // Lets the user pick an existing file; false when the user cancels.
  virtual bool ChooseOpenFile(const CFileRequest& request, std::string& path) = 0;
  // Lets the user name a file to write, new or to be replaced; false when the user cancels.
  virtual bool ChooseSaveFile(const CFileRequest& request, std::string& path) = 0;
  // Milliseconds since an arbitrary start; wraps around at 2^32.
  virtual std::uint32_t TickCount() = 0;
  // The seed of the generator that draws a network. By default the tick count, so networks
  // drawn at different milliseconds differ; a host may answer from a seed of its own while the
  // tick count stays the clock. Any thread.
  virtual std::uint32_t GeneratorSeed();
  virtual CLocalTime LocalTime() = 0;
  // The folder that holds the program, without a trailing separator.
  virtual std::string ExecutableFolder() = 0;
  // The folder the program's files go into, without a trailing separator; it may not exist
  // yet. By default OutputFolderFor(ExecutableFolder()) (platform/OutputFolder.h).
  virtual std::string OutputFolder();
  // The panel's picture, pixel for pixel as its window shows it now; false when the panel has
  // no window. Window's thread.
  virtual bool PanelPicture(CPanel& panel, CPicture& picture) = 0;
  // Opens the file in the desktop's default viewer; false when none could be started.
  virtual bool OpenInViewer(const std::string& path) = 0;
  // Runs the task later on the window's thread, in posting order; never waits. Any thread.
  virtual void Post(std::function<void()> task) = 0;
  // The dialog object is going away; a host that keeps windows for it drops them.
  virtual void ForgetDialog(const CDialog& dialog);
  // The pointer shows the window's thread as busy from Begin to the matching End; calls nest.
  // A modal window opened meanwhile shows the ordinary pointer. Window's thread; use
  // CWaitCursor (platform/WaitCursor.h) rather than these.
  virtual void BeginWaitCursor();
  virtual void EndWaitCursor();
  // Lets the windows repaint what is pending, such as a closed dialog's area, in the middle of
  // a command; the user's input and close requests wait until the command ends. Window's
  // thread.
  virtual void ServeRepaints();
};

// The process's host. Set once by the program's entry point or a test before any dialog runs.
CHost& Host();
void SetHost(CHost* host);
// The process's host, or null when none is set.
CHost* CurrentHost();

}  // namespace quorvane
