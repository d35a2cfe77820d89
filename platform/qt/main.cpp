// The program: the Qt host around the application, which runs the main window until it closes.
// --help and --version are answered first, without a display.

#include <cstdio>

#include "platform/qt/QtApplication.h"
#include "platform/qt/WindowCommandLine.h"
#include "resources/ProgramIcon.h"
#include "ui/QuorvaneApp.h"

using namespace quorvane;

int main(int argc, char** argv) {
  if (const std::optional<std::string> answer = WindowCommandLineAnswer(argc, argv)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  return RunQtApplication(argc, argv, ProgramIcon(), [] {
    CQuorvaneApp app;
    app.InitInstance();
  });
}
