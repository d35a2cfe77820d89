// The algorithm list and what changes with the selected algorithm.

#include "engine/training/Algorithms.h"
#include "engine/training/CurveModes.h"
#include "resources/ControlIds.h"
#include "session/AlgorithmChoice.h"
#include "ui/CurvePlotModes.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

// Brings the window in line with the algorithm at m_nAlgorithm, using the flags of its window
// record.
void CQuorvaneDlg::AdaptToAlgorithm() {
  const CAlgorithm& algorithm = AlgorithmAt(m_nAlgorithm);
  const CWindowAdaptation& adapt = algorithm.window;
  SetItemText(IDC_TOTAL_ERROR_LABEL,
              adapt.totals ? "Current Total Error:" : "Current Average Error:");
  SetItemText(IDC_TOTAL_TIME_LABEL,
              adapt.totals ? "Current Total Time(s)" : "Current Average Time(s)");
  EnableItem(IDC_TRIALS, adapt.trials);
  AdaptSettingsToAlgorithm(*this);
  if (!adapt.trials) UpdateData(false);  // the one trial shown
  // Goes back to the one-curve radio before the multiple-curves radio is disabled, so a mode that
  // can no longer be picked does not stay checked.
  if (!adapt.multipleCurves)
    for (int mode = 0; mode < kCurveModeCount; ++mode)
      CheckItem(kCurveModeRadios[mode], mode == kOneCurve ? 1 : 0);
  EnableItem(kCurveModeRadios[kMultipleCurves], adapt.multipleCurves);
  // An algorithm that allows online training leaves the box as it was found.
  if (!adapt.onlineTraining) {
    CheckItem(IDC_ONLINE, 0);
    EnableItem(IDC_ONLINE, false);
  }
  m_plotSummary.Rescale(
      1, algorithm.growsNetwork ? CSummaryPlotMode::kUnits : CSummaryPlotMode::kTrials);
  m_plotSummary.Invalidate();
}

// AdaptToAlgorithm reads m_nAlgorithm, not the list's current selection, so the choice goes
// through SelectAlgorithm first.
void CQuorvaneDlg::OnSelchangeAlgorithm() {
  SelectAlgorithm(*this, Window()->GetCurSel(IDC_ALGORITHM));
  AdaptToAlgorithm();
  UpdateData(false);
}

}  // namespace quorvane
