// The algorithm list and what changes with the selected algorithm.

#include "engine/training/Algorithms.h"
#include "engine/training/CurveModes.h"
#include "resources/ControlIds.h"
#include "ui/CurvePlotModes.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

void CQuorvaneDlg::AdaptToAlgorithm() {
  const CAlgorithm& algorithm = AlgorithmAt(m_nAlgorithm);
  const CWindowAdaptation& adapt = algorithm.window;
  SetItemText(IDC_TOTAL_ERROR_LABEL,
              adapt.totals ? "Current Total Error:" : "Current Average Error:");
  SetItemText(IDC_TOTAL_TIME_LABEL,
              adapt.totals ? "Current Total Time(s)" : "Current Average Time(s)");
  EnableItem(IDC_TRIALS, adapt.trials);
  if (!adapt.trials) {
    m_nTrials = 1;
    UpdateData(false);
  }
  if (!adapt.multipleCurves) {
    for (int mode = 0; mode < kCurveModeCount; ++mode)
      CheckItem(kCurveModeRadios[mode], mode == kOneCurve ? 1 : 0);
    m_nCurveMode = kOneCurve;
  }
  EnableItem(kCurveModeRadios[kMultipleCurves], adapt.multipleCurves);
  if (!adapt.onlineTraining) {
    CheckItem(IDC_ONLINE, 0);
    m_bOnline = 0;
    EnableItem(IDC_ONLINE, false);
  }
  m_plotSummary.Rescale(
      1, algorithm.growsNetwork ? CSummaryPlotMode::kUnits : CSummaryPlotMode::kTrials);
  m_plotSummary.Invalidate();
}

void CQuorvaneDlg::OnSelchangeAlgorithm() {
  m_nAlgorithm = Window()->GetCurSel(IDC_ALGORITHM);
  if (!IsAlgorithm(m_nAlgorithm)) m_nAlgorithm = kSecondOrder;
  m_bInitialized = 0;
  AdaptToAlgorithm();
  m_nIterations = AlgorithmAt(m_nAlgorithm).defaultIterations;
  UpdateData(false);
}

}  // namespace quorvane
