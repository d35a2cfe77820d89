// Start/Stop Training: the run itself is the window's CTrainingRun.

#include "platform/ErrorMessages.h"
#include "ui/QuorvaneDlg.h"

void CQuorvaneDlg::OnStartTraining() {
  UpdateData(true);
  if (!m_bDataLoaded) {
    ShowError("Please Load Data");
    return;
  }
  if (!m_bInitialized) {
    ShowError("Please Initial Parameters");
    return;
  }
  m_run.StartOrStop();
}
