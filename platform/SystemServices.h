#pragma once
// The operating system's answers to the host's time and location questions; both hosts use
// them unless a test scripts other values. And the desktop's launcher, for the Qt host.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Host.h"

namespace quorvane {

std::uint32_t SystemTickCount();
CLocalTime SystemLocalTime();
// Folder of the running executable, from /proc/self/exe; "." when it cannot be found.
std::string SystemExecutableFolder();

// `xdg-open` started for one file as a child of ours, found on the PATH and given the path as
// its one argument, with no shell between (so no character of the path is special). The
// launcher answers by its exit status once it has handed the file over to a viewer. A launcher
// still running when the object goes is reaped in the background: never waited for, never
// left a zombie.
class CViewerLaunch {
 public:
  explicit CViewerLaunch(const std::string& path);
  ~CViewerLaunch();
  CViewerLaunch(const CViewerLaunch&) = delete;
  CViewerLaunch& operator=(const CViewerLaunch&) = delete;

  // Looks without waiting: nothing while the launcher runs; then true when it exited with
  // status 0, false when it failed, was killed or could not be started at all.
  std::optional<bool> Answer();

 private:
  pid_t m_pid = -1;
  std::optional<bool> m_answer;
};

}  // namespace quorvane
