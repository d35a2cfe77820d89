/*
 * Describes the two dialogs that ask for a test grid, one for a single input and one for two. Both
 * are constant tables built on first use and returned by reference; they hold layout and control
 * ids only, and the values typed in are not checked here.
 */
#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

// "Set Parameters for 1-D Testing": the range and point count of a grid on one input.
const CDialogTemplate& Test1DTemplate() {
  using K = ControlKind;
  // Rows are 18 apart, and each label starts 2 below its field so that its 8 units of height sit
  // centred in the field's 12: 14 + 2 = 16 in the first row. The buttons leave 31 free on either
  // side of the width of 186.
  static const CDialogTemplate dialog{
      IDD_TEST_1D,
      "Set Parameters for 1-D Testing",
      186,
      94,
      "MS Sans Serif",
      8,
      {
          {kNoControlId, K::Label, "Minimum Value:", {20, 16, 60, 8}, kStyleNone},
          {IDC_TEST1D_MIN, K::Edit, "", {90, 14, 70, 12}, kStyleCentered | kStyleGroup},
          {kNoControlId, K::Label, "Maximum Value:", {20, 34, 60, 8}, kStyleNone},
          {IDC_TEST1D_MAX, K::Edit, "", {90, 32, 70, 12}, kStyleCentered},
          {kNoControlId, K::Label, "Number of Points:", {20, 52, 60, 8}, kStyleNone},
          {IDC_TEST1D_POINTS, K::Edit, "", {90, 50, 70, 12}, kStyleCentered},
          {kIdOk, K::PushButton, "OK", {31, 73, 50, 14}, kStyleDefault | kStyleGroup},
          {kIdCancel, K::PushButton, "Cancel", {105, 73, 50, 14}, kStyleNone},
      }};
  return dialog;
}

// "Set Parameters for 2-D Testing": range and point count of each axis of a grid on two inputs.
const CDialogTemplate& Test2DTemplate() {
  using K = ControlKind;
  // The Y half is the X half moved right by 148, for example 14 to 162 for the labels and 76 to
  // 224 for the fields, so a change to one half needs the same change in the other. The boxes span
  // 7 to 145 and 155 to 293 of 300, which leaves 7 at both edges and 10 between them. Each of the
  // six fields has its own control id, so the axes are read independently.
  static const CDialogTemplate dialog{
      IDD_TEST_2D,
      "Set Parameters for 2-D Testing",
      300,
      100,
      "MS Sans Serif",
      8,
      {
          {kNoControlId, K::GroupBox, "X Dimension", {7, 7, 138, 64}, kStyleNone},
          {kNoControlId, K::Label, "Minimum Value:", {14, 22, 58, 8}, kStyleNone},
          {IDC_TEST2D_XMIN, K::Edit, "", {76, 20, 60, 12}, kStyleCentered | kStyleGroup},
          {kNoControlId, K::Label, "Maximum Value:", {14, 38, 58, 8}, kStyleNone},
          {IDC_TEST2D_XMAX, K::Edit, "", {76, 36, 60, 12}, kStyleCentered},
          {kNoControlId, K::Label, "Number of Points:", {14, 54, 58, 8}, kStyleNone},
          {IDC_TEST2D_XPOINTS, K::Edit, "", {76, 52, 60, 12}, kStyleCentered},
          {kNoControlId, K::GroupBox, "Y Dimension", {155, 7, 138, 64}, kStyleNone},
          {kNoControlId, K::Label, "Minimum Value:", {162, 22, 58, 8}, kStyleNone},
          {IDC_TEST2D_YMIN, K::Edit, "", {224, 20, 60, 12}, kStyleCentered},
          {kNoControlId, K::Label, "Maximum Value:", {162, 38, 58, 8}, kStyleNone},
          {IDC_TEST2D_YMAX, K::Edit, "", {224, 36, 60, 12}, kStyleCentered},
          {kNoControlId, K::Label, "Number of Points:", {162, 54, 58, 8}, kStyleNone},
          {IDC_TEST2D_YPOINTS, K::Edit, "", {224, 52, 60, 12}, kStyleCentered},
          {kIdOk, K::PushButton, "OK", {88, 79, 50, 14}, kStyleDefault | kStyleGroup},
          {kIdCancel, K::PushButton, "Cancel", {162, 79, 50, 14}, kStyleNone},
      }};
  return dialog;
}

}  // namespace quorvane
