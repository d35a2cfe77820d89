// The built window program asked for --help and --version as a script or a packager asks:
// with no display, no Wayland and no Qt platform set, it answers on standard output and ends.
// Both programs outlive a file size limit that their first write meets.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/TempFolder.h"
#include "tests/batch/ChildProcess.h"

namespace quorvane {

namespace {

TEST(WindowCommandLine, HelpAndVersionAnswerWithoutADisplay) {
  const std::string version = std::string("quorvane ") + QUORVANE_VERSION + "\n";
  struct Case {
    const char* arguments;
    std::string expectedStart;
  };
  const Case cases[] = {
      {"--version", version},
      {"-style Fusion --version", version},
      {"--help", "Usage: quorvane [--help | --version]\n"},
      {"--help --version", "Usage: quorvane"},
  };
  CTempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string out = folder.Path() + "/out", err = folder.Path() + "/err";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                std::string(QUORVANE_WINDOW_PROGRAM) + " " + c.arguments + " >" +
                                out + " 2>" + err;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadWhole(out).rfind(c.expectedStart, 0), 0u) << ReadWhole(out);
    EXPECT_EQ(ReadWhole(err), "");
  }
}

// With SIGXFSZ at its default action, as a login shell leaves it, a write past the limit would
// kill the program; each program ignores it itself, so the write fails and the program ends.
TEST(WindowCommandLine, AFileSizeLimitDoesNotKillEitherProgram) {
  const auto previous = std::signal(SIGXFSZ, SIG_DFL);
  CTempFolder folder;
  for (const char* program : {QUORVANE_WINDOW_PROGRAM, QUORVANE_BATCH_PROGRAM}) {
    SCOPED_TRACE(program);
    // Standard output is an empty file that may not grow: the version line meets the limit.
    const CChildOutcome outcome =
        RunChild({"prlimit", "--fsize=0", program, "--version"}, folder.Path());
    ASSERT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit, 0);
    EXPECT_EQ(outcome.out, "");
  }
  std::signal(SIGXFSZ, previous);
}

}  // namespace

}  // namespace quorvane
