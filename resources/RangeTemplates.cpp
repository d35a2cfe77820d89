/*
 * Builds the small dialogs that change a plot's axes: three range dialogs from one common layout,
 * and a separate one with a single multiplier field. Each template is built once, on the first
 * call of its function, and later calls return the same object.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

namespace {

// Upper and lower boundary fields in a group box, OK and Cancel below.
CDialogTemplate RangeLayout(int id, const char* title) {
  using K = ControlKind;
  // The box spans 7 to 180 of a width of 187, and the buttons end at 84 of a height of 91, so a
  // margin of 7 is left at the sides and below. Both fields keep the same control ids in all three
  // dialogs, so code that reads them need not know which one is open.
  return CDialogTemplate{
      id,
      title,
      187,
      91,
      "MS Sans Serif",
      8,
      {
          {kIdOk, K::PushButton, "OK", {39, 70, 50, 14}, kStyleDefault | kStyleGroup},
          {kIdCancel, K::PushButton, "Cancel", {99, 70, 50, 14}, kStyleNone},
          {kNoControlId, K::GroupBox, "", {7, 7, 173, 55}, kStyleNone},
          {kNoControlId, K::Label, "Upper Boundary", {42, 21, 52, 8}, kStyleNone},
          {kNoControlId, K::Label, "Lower Boundary", {42, 37, 52, 8}, kStyleNone},
          {IDC_RANGE_UPPER, K::Edit, "", {104, 19, 40, 12}, kStyleCentered},
          {IDC_RANGE_LOWER, K::Edit, "", {104, 35, 40, 12}, kStyleCentered},
      }};
}

}  // namespace

// The first call builds all three templates, whichever id it asks for. Two of them share the title
// "Set Y Range", so only the id tells them apart.
const CDialogTemplate& RangeTemplate(int id) {
  static const CDialogTemplate iterationX = RangeLayout(IDD_ITER_X_RANGE, "Set X Range");
  static const CDialogTemplate iterationY = RangeLayout(IDD_ITER_Y_RANGE, "Set Y Range");
  static const CDialogTemplate summaryY = RangeLayout(IDD_SUMMARY_Y_RANGE, "Set Y Range");
  switch (id) {
    case IDD_ITER_X_RANGE:
      return iterationX;
    case IDD_ITER_Y_RANGE:
      return iterationY;
    case IDD_SUMMARY_Y_RANGE:
      return summaryY;
    default:
      std::fprintf(stderr, "Quorvane: no range dialog template %d\n", id);
      std::abort();
  }
}

// "Set X Range" of the trials and units plot: the multiplier of its X axis.
const CDialogTemplate& MultiplierTemplate() {
  using K = ControlKind;
  // Same width as the range dialogs but lower, as it has one field: the buttons end at 72 of 79,
  // again leaving 7.
  static const CDialogTemplate dialog{
      IDD_MULTIPLIER,
      "Set X Range",
      187,
      79,
      "MS Sans Serif",
      8,
      {
          {kIdOk, K::PushButton, "OK", {33, 58, 50, 14}, kStyleDefault | kStyleGroup},
          {kIdCancel, K::PushButton, "Cancel", {105, 58, 50, 14}, kStyleNone},
          {kNoControlId, K::GroupBox, "", {7, 7, 173, 44}, kStyleNone},
          {kNoControlId, K::Label, "Multiplier", {55, 28, 28, 8}, kStyleNone},
          {IDC_MULTIPLIER, K::Edit, "", {91, 26, 40, 12}, kStyleCentered},
      }};
  return dialog;
}

}  // namespace quorvane
