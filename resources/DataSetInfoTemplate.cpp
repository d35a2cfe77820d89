/*
 * Describes the small dialog that shows a data set's input, output and pattern counts and its
 * type, as one constant table that is built on the first call and shared by later ones.
 */
#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

// "Data Set Information": three read-only counts, the data set type and OK.
const CDialogTemplate& DataSetInfoTemplate() {
  using K = ControlKind;
  // The count rows are 16 units apart, each edit 2 units above its label so that the texts line
  // up. Classification opens the radio group and Approximation joins it by having no group style.
  static const CDialogTemplate dialog{
      IDD_DATASET_INFO,
      "Data Set Information",
      186,
      118,
      "MS Sans Serif",
      8,
      {
          {kNoControlId, K::Label, "Number of Inputs:", {14, 12, 70, 8}, kStyleNone},
          {IDC_INFO_INPUTS, K::Edit, "", {96, 10, 60, 12}, kStyleReadOnly | kStyleCentered},
          {kNoControlId, K::Label, "Number of Outputs:", {14, 28, 70, 8}, kStyleNone},
          {IDC_INFO_OUTPUTS, K::Edit, "", {96, 26, 60, 12}, kStyleReadOnly | kStyleCentered},
          {kNoControlId, K::Label, "Number of Patterns:", {14, 44, 70, 8}, kStyleNone},
          {IDC_INFO_PATTERNS, K::Edit, "", {96, 42, 60, 12}, kStyleReadOnly | kStyleCentered},
          {kNoControlId, K::GroupBox, "Data Set Type:", {7, 60, 172, 30}, kStyleNone},
          {IDC_INFO_CLASSIFICATION,
           K::RadioButton,
           "Classification",
           {18, 73, 64, 10},
           kStyleAuto | kStyleGroup},
          {IDC_INFO_APPROXIMATION, K::RadioButton, "Approximation", {96, 73, 64, 10}, kStyleAuto},
          {kIdOk, K::PushButton, "OK", {68, 97, 50, 14}, kStyleDefault | kStyleGroup},
      }};
  return dialog;
}

}  // namespace quorvane
