/*
 * Moves three edit fields into a one-axis grid and lets the dialog close only when that grid can
 * be built and stored. Grid returns the members without checking them, so it is meant for use
 * after OnOK has ended the dialog.
 */
#include "results/Test1DDlg.h"

#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/MessageTexts.h"
#include "resources/Templates.h"
#include "results/GridOutputSpace.h"

namespace quorvane {

namespace {

constexpr int kEdits[] = {IDC_TEST1D_MIN, IDC_TEST1D_MAX, IDC_TEST1D_POINTS};

}  // namespace

CTest1DDlg::CTest1DDlg() : CGridDlg(Test1DTemplate()) {}

void CTest1DDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_TEST1D_MAX, m_dMax);
  dx.Text(IDC_TEST1D_MIN, m_dMin);
  dx.Text(IDC_TEST1D_POINTS, m_nPoints);
}

void CTest1DDlg::OnOK() {
  if (!UpdateData(true)) return;
  // Written as a negation so that a NaN in either field, which makes the comparison false, is
  // refused too.
  if (!(m_dMax > m_dMin)) {
    ShowError(kMsgMaxNotAboveMin);
    return;
  }
  if (m_nPoints == 0) {
    ShowError(kMsgNoPoints);
    return;
  }
  if (!CGridAxis{m_dMin, m_dMax, m_nPoints}.IsFinite()) {
    ShowError(kMsgGridRangeTooLarge);
    return;
  }
  if (!GridOutputFits(m_nPoints, 1)) return;
  EndDialog(kIdOk);
}

CTestGrid CTest1DDlg::Grid() const { return {{{m_dMin, m_dMax, m_nPoints}}}; }

std::span<const int> CTest1DDlg::Edits() const { return kEdits; }

}  // namespace quorvane
