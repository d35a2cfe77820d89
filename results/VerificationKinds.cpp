/*
 * Keeps the sample kinds in one constant table and hands out its rows. A row's position is its
 * mode number, so the order must match VerificationKindIndex. Grid rows also carry a function that
 * picks their dialog out of the CGridDialogs passed in.
 */
#include "results/VerificationKinds.h"

#include <iterator>

#include "resources/ControlIds.h"
#include "resources/MessageTexts.h"
#include "results/GridDialogs.h"

namespace quorvane {

namespace {

CGridDlg& Test1D(CGridDialogs& dialogs) { return dialogs.m_dlgTest1D; }
CGridDlg& Test2D(CGridDialogs& dialogs) { return dialogs.m_dlgTest2D; }

const CVerificationKind kTable[] = {
    {"training", IDC_VERIFY_TRAINING, VerifySample::TrainingPatterns, {}},
    {"testing", IDC_VERIFY_TESTING, VerifySample::TestingFile, {}},
    {"1d", IDC_VERIFY_1D, VerifySample::Grid, {1, kMsgOnlyFor1D, "MIN:MAX:N", Test1D}},
    {"2d",
     IDC_VERIFY_2D,
     VerifySample::Grid,
     {2, kMsgOnlyFor2D, "XMIN:XMAX:NX:YMIN:YMAX:NY", Test2D}},
};

}  // namespace

std::span<const CVerificationKind> VerificationKinds() { return kTable; }

bool IsVerificationKind(int index) {
  return index >= 0 && static_cast<std::size_t>(index) < std::size(kTable);
}

// An index such as -1 or 4 yields row 0, training.
const CVerificationKind& VerificationKindAt(int index) {
  return kTable[IsVerificationKind(index) ? index : 0];
}

}  // namespace quorvane
