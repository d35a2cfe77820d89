/*
 * Describes the dialog that asks for the largest number of RBF units, as a constant table built
 * once on first use.
 */
#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

// "Error Correction Algorithm -- Initialization": the unit budget of the growing network.
const CDialogTemplate& ErrCorInitTemplate() {
  using K = ControlKind;
  // The buttons span 40 to 90 and 110 to 160, leaving 40 units free on either side of the 200-unit
  // width.
  static const CDialogTemplate dialog{
      IDD_ERRCOR_INIT,
      "Error Correction Algorithm -- Initialization",
      200,
      62,
      "MS Sans Serif",
      8,
      {
          {kNoControlId, K::Label, "Maximum Number of RBF Units", {14, 16, 104, 8}, kStyleNone},
          {IDC_ERRCOR_MAX_UNITS, K::Edit, "", {124, 14, 60, 12}, kStyleCentered | kStyleGroup},
          {kIdOk, K::PushButton, "OK", {40, 40, 50, 14}, kStyleDefault | kStyleGroup},
          {kIdCancel, K::PushButton, "Cancel", {110, 40, 50, 14}, kStyleNone},
      }};
  return dialog;
}

}  // namespace quorvane
