#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

// "About Quorvane": the icon, the version line, a second line, the line of where the files go
// (filled in when the box opens), and OK.
const CDialogTemplate& AboutTemplate() {
  using K = ControlKind;
  static const CDialogTemplate dialog{
      IDD_ABOUTBOX,
      "About Quorvane",
      235,
      55,
      "MS Sans Serif",
      8,
      {
          {kNoControlId, K::Icon, "", {11, 17, 20, 20}, kStyleNone},
          {kNoControlId, K::Label, "Quorvane Version 1.0", {40, 10, 119, 8}, kStyleNone},
          {IDC_ABOUT_SECOND_LINE, K::Label, "", {40, 25, 119, 8}, kStyleNone},
          {IDC_ABOUT_FILES_LINE, K::Label, "", {40, 40, 188, 8}, kStyleNone},
          {kIdOk, K::PushButton, "OK", {178, 7, 50, 14}, kStyleDefault | kStyleGroup},
      }};
  return dialog;
}

}  // namespace quorvane
