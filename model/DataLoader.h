#pragma once
// Load Data up to the completeness check: asks for the file, reads it, parses its shape
// (model/DataFileParser.h), shows the Data Set Information dialog, and parses the values into
// the new inputs and targets. Every refusal is shown as an error box. The window then hands
// the patterns to its classification map.

#include "model/DataSetInfoDlg.h"
#include "model/SharedState.h"

namespace quorvane {

enum class LoadOutcome {
  Cancelled,   // the file chooser was cancelled
  CannotOpen,  // "Sorry, Cannot Open File!"
  Refused,     // incomplete, impossible or too large data: a message was shown
  Loaded,      // inputs and targets hold the file; m_bDataLoaded is still the caller's to set
};

// The dialog is the window's, so the data set type chosen last is offered again.
LoadOutcome LoadDataFile(CSharedState& state, CDataSetInfoDlg& info);

// The chooser's filter for data files.
extern const char* const kDataFileFilter;

}  // namespace quorvane
