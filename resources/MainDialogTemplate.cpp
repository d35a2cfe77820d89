/*
 * Describes the main window as one constant table of controls, built on the first call and shared
 * afterwards. The window has three columns: the two curve plots on the left, the settings,
 * training readouts and buttons in the middle, and the information list above the class map on the
 * right. Controls that the program reads or updates carry an id, while fixed captions and frames
 * mostly use kNoControlId. The two total labels are exceptions, with ids of their own so that code
 * can address them.
 */
#include <string>

#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

// The main window, 647 by 358 dialog units, controls in tab order.
const CDialogTemplate& MainDialogTemplate() {
  using K = ControlKind;
  // The list order sets tabbing and grouping, not the place on screen, so moving an entry can
  // change behaviour even when its coordinates stay the same. The row of 76 dashes, for instance,
  // is drawn inside Parameter Settings at height 72, but it stands after the verification radios,
  // where its group style closes the last of their groups. One Curve then opens a group that
  // Multiple Curves joins, and Show Info closes it. The dashes need the parenthesised string
  // constructor, since braces would make a string of two characters, the first with code 76.
  static const CDialogTemplate dialog{
      IDD_QUORVANE_DIALOG,
      "Quorvane",
      647,
      358,
      "MS Sans Serif",
      8,
      {
          {kNoControlId, K::GroupBox, "Parameter Settings", {286, 7, 160, 97}, kStyleNone},
          {IDC_LOAD_DATA, K::PushButton, "Load Data", {304, 81, 52, 16}, kStyleGroup},
          {IDC_START_TRAINING, K::PushButton, "Start Training", {295, 221, 52, 20}, kStyleNone},
          {IDC_SUMMARY_PLOT, K::Panel, "", {7, 180, 277, 171}, kStyleNone},
          {IDC_ITERATION_PLOT, K::Panel, "", {7, 7, 277, 171}, kStyleNone},
          {IDC_ALGORITHM, K::ComboBox, "", {327, 19, 115, 101}, kStyleGroup},
          {kNoControlId, K::Label, "Algorithms:", {289, 21, 35, 8}, kStyleNone},
          {IDC_INFO_LIST, K::ListBox, "", {448, 7, 192, 159}, kStyleVScroll | kStyleBorder},
          {kNoControlId, K::Label, "Number of Iterations:", {291, 37, 73, 8}, kStyleNone},
          {IDC_ITERATIONS, K::Edit, "", {374, 35, 66, 12}, kStyleCentered},
          {kNoControlId, K::Label, "Desired Average Error:", {291, 49, 73, 8}, kStyleNone},
          {IDC_DESIRED_ERROR, K::Edit, "", {374, 47, 66, 12}, kStyleCentered},
          {kNoControlId, K::GroupBox, "Training Information", {286, 104, 160, 104}, kStyleNone},
          {IDC_CLASS_MAP, K::Panel, "", {448, 185, 192, 166}, kStyleNone},
          {kNoControlId, K::Label, "Current RBF Units:", {291, 118, 73, 8}, kStyleNone},
          {kNoControlId, K::Label, "Current Iterations:", {291, 130, 73, 8}, kStyleNone},
          {kNoControlId, K::Label, "Current Partial Time(s):", {291, 166, 73, 8}, kStyleNone},
          {IDC_TOTAL_TIME_LABEL, K::Label, "Current Total Time(s):", {291, 179, 82, 8}, kStyleNone},
          {kNoControlId, K::Label, "Current Partial Error:", {291, 142, 73, 8}, kStyleNone},
          {IDC_TOTAL_ERROR_LABEL, K::Label, "Current Total Error:", {291, 154, 73, 8}, kStyleNone},
          {IDC_CUR_UNITS, K::Edit, "", {374, 116, 66, 12}, kStyleReadOnly},
          {IDC_CUR_ITERATION, K::Edit, "", {374, 128, 66, 12}, kStyleReadOnly},
          {IDC_PARTIAL_ERROR, K::Edit, "", {374, 140, 66, 12}, kStyleReadOnly},
          {IDC_TOTAL_ERROR, K::Edit, "", {374, 152, 66, 12}, kStyleReadOnly},
          {IDC_PARTIAL_TIME, K::Edit, "", {374, 164, 66, 12}, kStyleReadOnly},
          {IDC_TOTAL_TIME, K::Edit, "", {374, 177, 66, 12}, kStyleReadOnly},
          {kNoControlId, K::Label, "Current Training Set:", {291, 191, 73, 8}, kStyleNone},
          {IDC_TRAINING_SET, K::Edit, "", {374, 189, 66, 12}, kStyleReadOnly},
          {IDC_VERIFICATION, K::PushButton, "Verification", {295, 273, 52, 24}, kStyleNone},
          {IDC_CLEAR_CURVES, K::PushButton, "Clear Curves", {295, 326, 58, 19}, kStyleNone},
          {IDC_NOTE, K::Edit, "", {448, 167, 147, 15}, kStyleNone},
          {kNoControlId, K::Label, "Number of Trials:", {291, 61, 73, 8}, kStyleNone},
          {IDC_TRIALS, K::Edit, "", {374, 59, 66, 12}, kStyleCentered},
          {IDC_ONLINE, K::CheckBox, "Online Training", {358, 233, 63, 10}, kStyleAuto},
          {IDC_SAVE_RESULTS, K::CheckBox, "Save Training Results", {358, 220, 85, 10}, kStyleAuto},
          {kNoControlId, K::GroupBox, "Training Setting", {286, 208, 160, 41}, kStyleNone},
          {kNoControlId, K::GroupBox, "Generalization Setting", {286, 249, 160, 64}, kStyleNone},
          // Each verification radio is a group of its own: the program keeps one checked.
          {IDC_VERIFY_TRAINING,
           K::RadioButton,
           "Training Patterns",
           {366, 259, 69, 10},
           kStyleAuto | kStyleGroup},
          {IDC_VERIFY_TESTING,
           K::RadioButton,
           "Testing Patterns",
           {366, 272, 67, 10},
           kStyleAuto | kStyleGroup},
          {IDC_VERIFY_2D,
           K::RadioButton,
           "Create 2-D Patterns",
           {366, 298, 78, 10},
           kStyleAuto | kStyleGroup},
          {IDC_VERIFY_1D,
           K::RadioButton,
           "Create 1-D Patterns",
           {366, 285, 78, 10},
           kStyleAuto | kStyleGroup},
          {kNoControlId, K::Label, std::string(76, '-'), {289, 72, 153, 8}, kStyleGroup},
          {IDC_ONE_CURVE,
           K::RadioButton,
           "One Curve",
           {366, 323, 50, 10},
           kStyleAuto | kStyleGroup},
          {IDC_MULTIPLE_CURVES, K::RadioButton, "Multiple Curves", {366, 336, 64, 10}, kStyleAuto},
          {IDC_SHOW_INFO, K::PushButton, "Show Info", {597, 167, 43, 15}, kStyleGroup},
          {IDC_INITIALIZATION, K::PushButton, "Initialization", {378, 81, 52, 16}, kStyleNone},
          {kNoControlId, K::GroupBox, "Plotting", {286, 313, 160, 38}, kStyleNone},
      }};
  // The columns end at 284, 446 and 640, and the lowest controls at 351, which leaves a margin of
  // 7 units at the right and bottom edges of the 647 by 358 window. A change to the window's size
  // therefore means moving the controls along with it.
  return dialog;
}

}  // namespace quorvane
