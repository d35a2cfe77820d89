// The algorithm list and what changes with the selected algorithm.

#include "resources/ControlIds.h"
#include "ui/QuorvaneDlg.h"

std::uint32_t DefaultIterations(int algorithm) { return algorithm >= 3 ? 100000u : 200u; }

void CQuorvaneDlg::AdaptToAlgorithm() {
  const bool errorCorrection = m_nAlgorithm == 2;
  SetItemText(IDC_TOTAL_ERROR_LABEL,
              errorCorrection ? "Current Total Error:" : "Current Average Error:");
  SetItemText(IDC_TOTAL_TIME_LABEL,
              errorCorrection ? "Current Total Time(s)" : "Current Average Time(s)");
  EnableItem(IDC_TRIALS, !errorCorrection);
  if (errorCorrection) {
    m_nTrials = 1;
    UpdateData(false);
    CheckItem(IDC_ONE_CURVE, 1);
    CheckItem(IDC_MULTIPLE_CURVES, 0);
    m_nCurveMode = 0;
    EnableItem(IDC_MULTIPLE_CURVES, false);
    m_plotSummary.Rescale(1, 2);
  } else {
    EnableItem(IDC_MULTIPLE_CURVES, true);
    CheckItem(IDC_ONLINE, 0);
    m_bOnline = 0;
    EnableItem(IDC_ONLINE, false);
    m_plotSummary.Rescale(1, 0);
  }
  m_plotSummary.Invalidate();
}

void CQuorvaneDlg::OnSelchangeAlgorithm() {
  m_nAlgorithm = Window()->GetCurSel(IDC_ALGORITHM);
  if (m_nAlgorithm < 0 || m_nAlgorithm > 4) m_nAlgorithm = 0;
  m_bInitialized = 0;
  AdaptToAlgorithm();
  m_nIterations = DefaultIterations(m_nAlgorithm);
  UpdateData(false);
}
