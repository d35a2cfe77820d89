#pragma once
// The grid dialogs a main window keeps, one for each grid kind of Verification
// (results/VerificationKinds.h), so that the values typed in stay for the next verification.
// A new grid kind adds its dialog here and names it in its row.

#include "results/Test1DDlg.h"
#include "results/Test2DDlg.h"

namespace quorvane {

struct CGridDialogs {
  CTest1DDlg m_dlgTest1D;
  CTest2DDlg m_dlgTest2D;
};

}  // namespace quorvane
