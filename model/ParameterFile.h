#pragma once
// Load From File: reads a whole network from a parameter file of four number lines (input
// weights, output weights with the bias first, centers, widths) with the number-text reader.
// The first line fixes H as its count of values over N. On success H and the eight network
// arrays are replaced; on any other outcome none of them has changed. The caller has loaded a
// data set (O = 1); N = 0 is refused.

#include "model/SharedState.h"

enum class ParameterFileOutcome {
  Cancelled,   // the file chooser was cancelled
  CannotOpen,  // "Sorry, Cannot Open File!"
  Refused,     // the lines do not make a network of N inputs, or it is too large: a message
  Read,        // H and the network arrays hold the file's network
};

ParameterFileOutcome ReadParameterFile(CSharedState& state);

// The chooser's filter for parameter files.
extern const char* const kParameterFileFilter;
