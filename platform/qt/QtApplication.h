#pragma once
// Entry to the real window system: the QApplication, the process settings our code relies on,
// and the Qt host set for the duration of the program's body.

#include <functional>
#include <vector>

#include "platform/IconImage.h"

namespace quorvane {

// Settings every Qt process of ours needs once its QApplication exists: the substitutes of the
// templates' and plots' fonts, and C number formatting (Qt adopts the environment's locale, and
// the files we read and write must never see a decimal comma).
void ConfigureQtProcess();

// Creates the application, configures it, gives every window the icon, sets a CQtHost as the
// host and runs body (which builds the main window and runs it modally), during which SIGINT
// and SIGTERM close the windows as their close boxes do; the host is unset before returning 0.
int RunQtApplication(int argc, char** argv, const std::vector<CIconImage>& icon,
                     const std::function<void()>& body);

}  // namespace quorvane
