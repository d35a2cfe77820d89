#pragma once
// Load From File: asks for a parameter file and reads a whole network from it (the format is
// model/ParameterFileParser.h), showing an error box for a file that cannot serve. On success H
// and the eight network arrays are replaced; on any other outcome none of them has changed.
// The caller has loaded a data set (O = 1); N = 0 is refused.

#include "model/SharedState.h"

namespace quorvane {

enum class ParameterFileOutcome {
  Cancelled,   // the file chooser was cancelled
  CannotOpen,  // "Sorry, Cannot Open File!"
  Refused,     // the lines do not make a network of N inputs, or it is too large: a message
  Read,        // H and the network arrays hold the file's network
};

ParameterFileOutcome ReadParameterFile(CSharedState& state);

// The chooser's filter for parameter files.
extern const char* const kParameterFileFilter;

}  // namespace quorvane
