/*
 * Takes the range and point count of an X and a Y axis from six edit fields and closes the dialog
 * only when every check in OnOK has passed. Grid then returns the members unchecked, X first,
 * which makes X the outer axis and Y the one that runs fastest.
 */
#include "results/Test2DDlg.h"

#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/MessageTexts.h"
#include "resources/Templates.h"
#include "results/GridOutputSpace.h"

namespace quorvane {

namespace {

constexpr int kEdits[] = {IDC_TEST2D_XMIN, IDC_TEST2D_XMAX, IDC_TEST2D_XPOINTS,
                          IDC_TEST2D_YMIN, IDC_TEST2D_YMAX, IDC_TEST2D_YPOINTS};

}  // namespace

CTest2DDlg::CTest2DDlg() : CGridDlg(Test2DTemplate()) {}

void CTest2DDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_TEST2D_XMAX, m_dXMax);
  dx.Text(IDC_TEST2D_XMIN, m_dXMin);
  dx.Text(IDC_TEST2D_XPOINTS, m_nXPoints);
  dx.Text(IDC_TEST2D_YMAX, m_dYMax);
  dx.Text(IDC_TEST2D_YMIN, m_dYMin);
  dx.Text(IDC_TEST2D_YPOINTS, m_nYPoints);
}

void CTest2DDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (!(m_dXMax > m_dXMin)) {
    ShowError(kMsgXMaxNotAboveMin);
    return;
  }
  if (!(m_dYMax > m_dYMin)) {
    ShowError(kMsgYMaxNotAboveMin);
    return;
  }
  if (m_nXPoints == 0 || m_nYPoints == 0) {
    ShowError(kMsgNoPoints);
    return;
  }
  if (!CGridAxis{m_dXMin, m_dXMax, m_nXPoints}.IsFinite()) {
    ShowError(kMsgXGridRangeTooLarge);
    return;
  }
  if (!CGridAxis{m_dYMin, m_dYMax, m_nYPoints}.IsFinite()) {
    ShowError(kMsgYGridRangeTooLarge);
    return;
  }
  // One factor is widened before the multiplication, as the product of two 32-bit counts can need
  // more bits: 100000 by 100000 points is 10000000000, which would wrap to 1410065408.
  if (!GridOutputFits(std::uint64_t{m_nXPoints} * m_nYPoints, 2)) return;
  EndDialog(kIdOk);
}

CTestGrid CTest2DDlg::Grid() const {
  return {{{m_dXMin, m_dXMax, m_nXPoints}, {m_dYMin, m_dYMax, m_nYPoints}}};
}

std::span<const int> CTest2DDlg::Edits() const { return kEdits; }

}  // namespace quorvane
