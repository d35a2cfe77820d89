// The program: the Qt host around the application, which runs the main window until it closes.

#include "platform/qt/QtApplication.h"
#include "resources/ProgramIcon.h"
#include "ui/QuorvaneApp.h"

using namespace quorvane;

int main(int argc, char** argv) {
  return RunQtApplication(argc, argv, ProgramIcon(), [] {
    CQuorvaneApp app;
    app.InitInstance();
  });
}
