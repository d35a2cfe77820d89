// The window program where it has no display to open: the built program, started with a clean
// environment, ends with status 1 and one line on standard error, and the line it chooses from
// the environment and the arguments.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/WindowDisplay.h"
#include "support/TempFolder.h"
#include "tests/batch/ChildProcess.h"

namespace quorvane {

namespace {

const std::string kAdvice = "; quorvane-batch trains without a window.\n";

// An X display number no local server listens on: neither its socket nor its lock file exists.
std::string UnusedXDisplay() {
  int number = 90;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
         std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  return ":" + std::to_string(number);
}

TEST(WindowDisplay, WithoutADisplayTheProgramEndsWithOneLine) {
  CTempFolder folder;
  const std::string x = UnusedXDisplay();
  struct Case {
    std::vector<std::string> environment;  // all the child has, besides HOME
    std::string line;
  };
  const Case cases[] = {
      {{}, "quorvane: no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)" + kAdvice},
      {{"DISPLAY=" + x}, "quorvane: cannot open the display \"" + x + "\"" + kAdvice},
      // No server there, whether Qt's Wayland platform is installed or not, and no DISPLAY
      // for the xcb it falls back to.
      {{"WAYLAND_DISPLAY=quorvane-none", "XDG_RUNTIME_DIR=" + folder.Path()},
       "quorvane: cannot open the Wayland display \"quorvane-none\"" + kAdvice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> command = {"env", "-i", "HOME=" + folder.Path()};
    command.insert(command.end(), c.environment.begin(), c.environment.end());
    command.push_back(QUORVANE_WINDOW_PROGRAM);
    const CChildOutcome outcome = RunChild(command, folder.Path());
    ASSERT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit, 1);
    EXPECT_EQ(outcome.err, c.line);
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(WindowDisplay, TheLineFollowsThePlatformsAndTheDisplaysNamed) {
  struct Case {
    CDisplayEnvironment environment;
    std::vector<const char*> arguments;
    bool missing;  // said before Qt starts
    std::string unopened;
  };
  const std::string none = "quorvane: no display to open ";
  const std::string cannot = "quorvane: cannot open ";
  const Case cases[] = {
      {{}, {}, true, none + "(neither DISPLAY nor WAYLAND_DISPLAY is set)" + kAdvice},
      {{":97", "", ""}, {}, false, cannot + "the display \":97\"" + kAdvice},
      {{"", "wayland-9", ""}, {}, false, cannot + "the Wayland display \"wayland-9\"" + kAdvice},
      // Qt tries Wayland first and falls back to xcb.
      {{":97", "wayland-9", ""},
       {},
       false,
       cannot + "the Wayland display \"wayland-9\" nor the display \":97\"" + kAdvice},
      // xcb's -display, the last one, wins over DISPLAY; an empty one does not.
      {{}, {"-display", ":55"}, false, cannot + "the display \":55\"" + kAdvice},
      {{":97", "", ""},
       {"--display", ":54", "-display", ":55"},
       false,
       cannot + "the display \":55\"" + kAdvice},
      {{":97", "", ""}, {"-display", ""}, false, cannot + "the display \":97\"" + kAdvice},
      // A platform asked for is left to start: another kind than xcb or Wayland reports its own
      // failure, xcb and Wayland name the displays they tried, in their order.
      {{"", "", "offscreen"}, {}, false, ""},
      {{}, {"-platform", "offscreen"}, false, ""},
      {{}, {"--platform", "offscreen:fontengine=freetype"}, false, ""},
      {{":97", "", "wayland;offscreen"}, {}, false, ""},
      {{"", "", "xcb"}, {}, false, none + "(DISPLAY is not set)" + kAdvice},
      {{":97", "", "wayland-egl"}, {}, false, none + "(WAYLAND_DISPLAY is not set)" + kAdvice},
      {{":97", "wayland-9", "xcb;wayland"},
       {},
       false,
       cannot + "the display \":97\" nor the Wayland display \"wayland-9\"" + kAdvice},
      // The command line's platform wins over QT_QPA_PLATFORM; one without a value is no choice.
      {{":97", "", "offscreen"},
       {"-platform", "xcb"},
       false,
       cannot + "the display \":97\"" + kAdvice},
      {{},
       {"-style", "Fusion", "-platform"},
       true,
       none + "(neither DISPLAY nor WAYLAND_DISPLAY is set)" + kAdvice},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"quorvane"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string trace = "DISPLAY=" + c.environment.display +
                        " WAYLAND_DISPLAY=" + c.environment.waylandDisplay +
                        " QT_QPA_PLATFORM=" + c.environment.qtPlatform + " quorvane";
    for (const char* argument : c.arguments) trace += std::string(" '") + argument + "'";
    SCOPED_TRACE(trace);
    const CDisplayVerdict verdict =
        JudgeWindowDisplay(c.environment, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(verdict.unopened, c.unopened);
    EXPECT_EQ(verdict.missing.has_value(), c.missing);
    EXPECT_EQ(verdict.missing.value_or(c.unopened), c.unopened);
  }
}

}  // namespace

}  // namespace quorvane
