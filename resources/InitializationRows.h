#pragma once
// The three rows of the Initialization dialog's network settings, in their order: input
// weights, output weights, widths. Each draws its values "Randomly Selected Between" two bounds
// or takes one "Fixed as" value; the template lays them out and the dialog, the parameter
// summary and the batch program address them through this table.

#include "resources/ControlIds.h"

namespace quorvane {

struct CInitializationRowIds {
  const char* label;  // the row's label in the dialog
  int randomRadio;    // "Randomly Selected Between", mode 0
  int fixedRadio;     // "Fixed as", mode 1
  int lowEdit;
  int highEdit;
  int fixedEdit;
};

inline constexpr CInitializationRowIds kInitializationRows[3] = {
    {"Input Weights", IDC_INIT_INW_RANDOM, IDC_INIT_INW_FIXED_MODE, IDC_INIT_INW_LOW,
     IDC_INIT_INW_HIGH, IDC_INIT_INW_FIXED},
    {"Output Weights", IDC_INIT_OUTW_RANDOM, IDC_INIT_OUTW_FIXED_MODE, IDC_INIT_OUTW_LOW,
     IDC_INIT_OUTW_HIGH, IDC_INIT_OUTW_FIXED},
    {"Widths", IDC_INIT_WIDTH_RANDOM, IDC_INIT_WIDTH_FIXED_MODE, IDC_INIT_WIDTH_LOW,
     IDC_INIT_WIDTH_HIGH, IDC_INIT_WIDTH_FIXED},
};

}  // namespace quorvane
