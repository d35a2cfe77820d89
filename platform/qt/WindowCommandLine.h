#pragma once
// What the window program answers from its arguments before any window exists, so that it
// needs no display for them: --help and --version print a text and end the program. Every
// other argument is left to Qt (-platform, -style, ...) and the window.

#include <optional>
#include <string>

namespace quorvane {

// The text to print for the first --help or --version among the arguments after the
// program's name; nothing when the window is to open.
std::optional<std::string> WindowCommandLineAnswer(int argc, const char* const* argv);

}  // namespace quorvane
