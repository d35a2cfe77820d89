#pragma once
// Load Data up to the completeness check: asks for the file, reads it with the number-text
// reader, shows the Data Set Information dialog and fills the inputs and targets. The window
// then hands the patterns to its classification map. Messages go through the host.

#include "model/SharedState.h"

enum class LoadOutcome {
  Cancelled,   // the file chooser was cancelled
  CannotOpen,  // "Sorry, Cannot Open File!"
  Refused,     // incomplete, impossible or too large data: a message was shown
  Loaded,      // inputs and targets hold the file; m_bDataLoaded is still the caller's to set
};

LoadOutcome LoadDataFile(CSharedState& state);

// The chooser's filter for data files.
extern const char* const kDataFileFilter;
