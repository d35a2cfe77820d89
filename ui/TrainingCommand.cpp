// Start/Stop Training and the control table that every run start and end goes through.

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

void CQuorvaneDlg::ApplyControlRule(ControlEventKind event) {
  for (const CControlRule& rule : ControlRulesFor(event)) EnableItem(rule.id, rule.enable);
}
