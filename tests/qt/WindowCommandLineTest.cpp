// The built window program asked for --help and --version as a script or a packager asks:
// with no display, no Wayland and no Qt platform set, it answers on standard output and ends.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace quorvane {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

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

}  // namespace

}  // namespace quorvane
