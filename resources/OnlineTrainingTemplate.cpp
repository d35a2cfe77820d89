#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

// "Settings of Online Training": the trained network's unit count, how many units the next run
// may add, and the file of new patterns, which only Browse fills.
const CDialogTemplate& OnlineTrainingTemplate() {
  using K = ControlKind;
  static const CDialogTemplate dialog{
      IDD_ONLINE_TRAINING,
      "Settings of Online Training",
      262,
      98,
      "MS Sans Serif",
      8,
      {
          {kNoControlId, K::Label, "Current Number of RBF Units:", {14, 16, 100, 8}, kStyleNone},
          {IDC_ONLINE_CURRENT_UNITS,
           K::Edit,
           "",
           {120, 14, 60, 12},
           kStyleCentered | kStyleReadOnly | kStyleGroup},
          {kNoControlId, K::Label, "Extra Number of RBF Units:", {14, 34, 100, 8}, kStyleNone},
          {IDC_ONLINE_EXTRA_UNITS, K::Edit, "", {120, 32, 60, 12}, kStyleCentered},
          {kNoControlId, K::Label, "New Data:", {14, 52, 40, 8}, kStyleNone},
          {IDC_ONLINE_NEW_DATA, K::Edit, "", {56, 50, 138, 12}, kStyleReadOnly},
          {IDC_ONLINE_BROWSE, K::PushButton, "Browse...", {200, 49, 50, 14}, kStyleNone},
          {kIdOk, K::PushButton, "OK", {68, 75, 50, 14}, kStyleDefault | kStyleGroup},
          {kIdCancel, K::PushButton, "Cancel", {144, 75, 50, 14}, kStyleNone},
      }};
  return dialog;
}

}  // namespace quorvane
