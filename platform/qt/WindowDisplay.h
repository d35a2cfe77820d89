#pragma once
// Whether the window program has a display to open, judged before Qt starts from what Qt's
// platforms read: the platform list (QT_QPA_PLATFORM, or -platform on the command line, such
// as "wayland;xcb"), the X display (DISPLAY, or xcb's -display) and WAYLAND_DISPLAY. Started
// where there is none (a build machine, an ssh session), the program ends with one line that
// says so and points to quorvane-batch, instead of Qt's abort.

#include <optional>
#include <string>

namespace quorvane {

// The environment variables the judgement reads; an unset one is empty.
struct CDisplayEnvironment {
  std::string display;         // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string qtPlatform;      // QT_QPA_PLATFORM
};

CDisplayEnvironment ProcessDisplayEnvironment();

struct CDisplayVerdict {
  // Set when no platform is asked for and no display named: printed at once, Qt never starts.
  std::optional<std::string> missing;
  // Printed if the platform fails to start, naming the displays it tried; empty when a
  // platform other than xcb or Wayland is asked for, whose failures Qt's own messages explain.
  std::string unopened;
};

// Both lines end in a newline. With no platform asked for, Qt tries Wayland when WAYLAND_DISPLAY
// is set (or the session is a Wayland one), and then xcb.
CDisplayVerdict JudgeWindowDisplay(const CDisplayEnvironment& environment, int argc,
                                   const char* const* argv);

}  // namespace quorvane
