#pragma once
// What the user reads when a training run ends with a failure: the window's message box and
// the Python package's exception say the same.

#include <string>

#include "engine/training/RunWindow.h"

namespace quorvane {

// The message for a failure other than RunFailure::None, with its detail where it has one.
std::string RunFailureText(RunFailure failure, const CFailureDetail& detail);

}  // namespace quorvane
