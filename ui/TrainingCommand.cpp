// Start/Stop Training: the run itself is the window's CTrainingRun.

#include "platform/ErrorMessages.h"
#include "resources/MessageTexts.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

void CQuorvaneDlg::OnStartTraining() {
  UpdateData(true);
  if (!m_bDataLoaded) {
    ShowError(kMsgLoadDataFirst);
    return;
  }
  if (!m_bInitialized) {
    ShowError(kMsgInitialParametersFirst);
    return;
  }
  m_run.StartOrStop();
}

}  // namespace quorvane
