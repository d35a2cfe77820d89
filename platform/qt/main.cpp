// The program: the Qt host around the application, which runs the main window until it closes.
// --help and --version are answered first, without a display; no display, or one that cannot
// be opened, ends the program with one line on standard error instead of Qt's abort.

#include <cstdio>

#include "platform/FileSizeSignal.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/WindowCommandLine.h"
#include "platform/qt/WindowDisplay.h"
#include "resources/ProgramIcon.h"
#include "ui/QuorvaneApp.h"

using namespace quorvane;

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  if (const std::optional<std::string> answer = WindowCommandLineAnswer(argc, argv)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  const CDisplayVerdict display = JudgeWindowDisplay(ProcessDisplayEnvironment(), argc, argv);
  if (display.missing) {
    std::fputs(display.missing->c_str(), stderr);
    return 1;
  }
  return RunQtApplication(argc, argv, display.unopened, ProgramIcon(), [] {
    CQuorvaneApp app;
    app.InitInstance();
  });
}
