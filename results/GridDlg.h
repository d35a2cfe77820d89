#pragma once
// What every grid dialog of Verification is: a modal dialog that asks for the axes of a grid,
// one per input, closes with OK only for a grid that can be written, and keeps its values for
// the next use. The window keeps one of each (results/GridDialogs.h); the table of
// verification kinds names the one each grid kind opens (results/VerificationKinds.h).

#include <span>

#include "platform/Dialog.h"
#include "results/TestGrid.h"

namespace quorvane {

class CGridDlg : public CDialog {
 public:
  using CDialog::CDialog;

  // The grid of the values the dialog holds, as its last OK accepted them.
  virtual CTestGrid Grid() const = 0;
  // The edits of the grid's values, axis by axis its minimum, maximum and number of points: the
  // order in which quorvane-batch --verify gives them.
  virtual std::span<const int> Edits() const = 0;
};

}  // namespace quorvane
