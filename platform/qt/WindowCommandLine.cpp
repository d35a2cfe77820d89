/*
 * Scans the arguments in order and returns the text for the first that is exactly --help or
 * --version, leaving the printing to the caller.
 */
#include "platform/qt/WindowCommandLine.h"

#include <string_view>

namespace quorvane {

namespace {

const char* const kWindowHelp =
    "Usage: quorvane [--help | --version]\n"
    "Designs and trains radial basis function networks in one window: load a data file of\n"
    "patterns, pick one of five training algorithms, initialise a network of Gaussian units,\n"
    "train it, and verify it on the training data, a testing file or generated grids.\n"
    "quorvane-batch runs the same commands from a script (quorvane-batch --help); the\n"
    "manual pages are quorvane(1) and quorvane-batch(1).\n";

}  // namespace

std::optional<std::string> WindowCommandLineAnswer(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // With "--version --help" the version is returned, being first. An option's value is matched
    // too, so "-style --help" gives the help.
    if (argument == "--help") return kWindowHelp;
    if (argument == "--version") return std::string("quorvane ") + QUORVANE_VERSION + "\n";
  }
  return std::nullopt;
}

}  // namespace quorvane
