/*
 * Builds the Initialization dialog's description in code, because three of its rows share one
 * layout and take their labels and ids from kInitializationRows. InitializationControls appends
 * the controls from top to bottom, calling AddRow for each table row, and InitializationTemplate
 * keeps the finished list in a static object. The order of appending matters as much as the
 * coordinates: a control with the group style starts a new group, and those after it belong to
 * that group until the next such control.
 */
#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/InitializationRows.h"
#include "resources/Templates.h"

namespace quorvane {

namespace {

using K = ControlKind;

// One row of the network settings: "Randomly Selected Between" lo "and" hi, or "Fixed as"
// value. The two radios form an auto group; the edits between them do not end it.
void AddRow(std::vector<CControlTemplate>& controls, int y, const CInitializationRowIds& row) {
  // The offsets centre lower controls on the 12-unit edits: a label of height 8 moves down by 2, a
  // radio of height 10 by 1.
  controls.push_back({kNoControlId, K::Label, row.label, {20, y + 2, 50, 8}, kStyleNone});
  // The group style here separates this row's radios from the previous row's, so choosing a mode
  // in one row leaves the others alone.
  controls.push_back({row.randomRadio,
                      K::RadioButton,
                      "Randomly Selected Between",
                      {74, y + 1, 112, 10},
                      kStyleAuto | kStyleGroup});
  controls.push_back({row.lowEdit, K::Edit, "", {188, y, 36, 12}, kStyleCentered});
  controls.push_back({kNoControlId, K::Label, "and", {229, y + 2, 13, 8}, kStyleNone});
  controls.push_back({row.highEdit, K::Edit, "", {244, y, 36, 12}, kStyleCentered});
  // Without a group style, this radio stays in the group opened by the random one, and checking
  // either clears the other.
  controls.push_back(
      {row.fixedRadio, K::RadioButton, "Fixed as", {290, y + 1, 46, 10}, kStyleAuto});
  controls.push_back({row.fixedEdit, K::Edit, "", {338, y, 36, 12}, kStyleCentered});
}

std::vector<CControlTemplate> InitializationControls() {
  std::vector<CControlTemplate> c;
  c.push_back({kNoControlId,
               K::GroupBox,
               "Algorithm Initialization [ First Order Gradient Methods ONLY]",
               {7, 7, 386, 30},
               kStyleNone});
  c.push_back({kNoControlId, K::Label, "Learning Constant:", {20, 20, 64, 8}, kStyleNone});
  c.push_back({IDC_INIT_LEARNING_CONST, K::Edit, "", {86, 18, 60, 12}, kStyleGroup});
  c.push_back({kNoControlId, K::Label, "Momentum:", {200, 20, 40, 8}, kStyleNone});
  c.push_back({IDC_INIT_MOMENTUM, K::Edit, "", {244, 18, 60, 12}, kStyleNone});
  c.push_back({kNoControlId, K::GroupBox, "Network Initialization", {7, 42, 386, 152}, kStyleNone});
  // The dialog itself sets and clears "Manually Selection" and "Load From File".
  c.push_back(
      {IDC_INIT_MANUAL, K::RadioButton, "Manually Selection", {16, 54, 80, 10}, kStyleGroup});
  // The rows land at 68, 84 and 100, so the last one ends at 112, above the Centers label at 120.
  // A further row would run into the centre choices, whose positions are fixed.
  int y = 68;
  for (const CInitializationRowIds& row : kInitializationRows) {
    AddRow(c, y, row);
    y += 16;
  }
  c.push_back({kNoControlId, K::Label, "Centers", {20, 120, 50, 8}, kStyleNone});
  // Opens the group of the three centre choices; the next two radios join it by leaving the group
  // style out.
  c.push_back({IDC_INIT_CENTER_RANGE,
               K::RadioButton,
               "Randomly Generated From Input Range",
               {74, 119, 190, 10},
               kStyleAuto | kStyleGroup});
  c.push_back({IDC_INIT_CENTER_REPEAT,
               K::RadioButton,
               "Randomly Selected From Inputs (Allow Repeatition)",
               {74, 131, 190, 10},
               kStyleAuto});
  c.push_back({IDC_INIT_CENTER_UNIQUE,
               K::RadioButton,
               "Randomly Selected From Inputs (No Repeatition)",
               {74, 143, 190, 10},
               kStyleAuto});
  // The group style on this label ends the centre group, keeping the unit count and what follows
  // out of it.
  c.push_back({kNoControlId, K::Label, "Number of RBF Units:", {20, 162, 72, 8}, kStyleGroup});
  c.push_back({IDC_INIT_UNITS, K::Edit, "", {96, 160, 50, 12}, kStyleCentered});
  c.push_back(
      {IDC_INIT_FROM_FILE, K::RadioButton, "Load From File", {16, 178, 80, 10}, kStyleGroup});
  c.push_back({kIdOk, K::PushButton, "OK", {140, 201, 50, 14}, kStyleDefault | kStyleGroup});
  c.push_back({kIdCancel, K::PushButton, "Cancel", {210, 201, 50, 14}, kStyleNone});
  return c;
}

}  // namespace

// "Initialization": learning constant and momentum, then the network either drawn row by row
// or read from a parameter file.
const CDialogTemplate& InitializationTemplate() {
  static const CDialogTemplate dialog{
      IDD_INITIALIZATION, "Initialization", 400, 222, "MS Sans Serif", 8, InitializationControls()};
  return dialog;
}

}  // namespace quorvane
