#pragma once
// Entry to the real window system: the QApplication, the process settings our code relies on,
// and the Qt host set for the duration of the program's body.

#include <functional>
#include <string>
#include <vector>

#include "platform/IconImage.h"
#include "platform/qt/QtProcess.h"

namespace quorvane {

// Creates the application, configures it, gives every window the icon, sets a CQtHost as the
// host and runs body (which builds the main window and runs it modally), during which SIGINT
// and SIGTERM close the windows as their close boxes do; the host is unset before returning 0.
// A platform that cannot start prints failedStartLine and ends the process with status 1
// (an empty line leaves that failure to Qt).
int RunQtApplication(int argc, char** argv, const std::string& failedStartLine,
                     const std::vector<CIconImage>& icon, const std::function<void()>& body);

}  // namespace quorvane
