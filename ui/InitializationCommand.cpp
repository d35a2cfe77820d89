// The Initialization command (button 1064): the unit budget for the Error Correction
// Algorithm, or for the gradient methods a network drawn with the dialog's settings or read
// from a parameter file, followed by the parameter summary.

#include "engine/training/Algorithms.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "platform/WaitCursor.h"
#include "resources/MessageTexts.h"
#include "session/TrainingSession.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

void CQuorvaneDlg::OnInitialization() {
  // Drawing centers from a million patterns and the summary take a moment after the dialog.
  CWaitCursor busy;
  UpdateData(true);
  if (!m_bDataLoaded) {
    ShowError(kMsgLoadDataSetFirst);
    return;
  }
  if (AlgorithmAt(m_nAlgorithm).growsNetwork) {
    if (m_dlgErrCorInit.DoModal() != kIdOk) {
      m_bInitialized = 0;
      return;
    }
    m_nMaxUnits = m_dlgErrCorInit.m_nMaxUnits;
  } else if (!InitializeGradientNetwork(busy)) {
    return;
  }
  m_bInitialized = 1;
  ShowInitialization();
}

void CQuorvaneDlg::ShowInitialization() {
  UpdateData(false);
  ShowParameterSummary();
}

bool CQuorvaneDlg::InitializeGradientNetwork(CWaitCursor& busy) {
  m_dlgInit.Load(m_networkSetup);
  m_dlgInit.m_dMomentum = m_dMomentum;
  m_dlgInit.m_nPatterns = m_nPatterns;
  m_dlgInit.m_dLearningConst = m_dLearningConst;
  const bool accepted = m_dlgInit.DoModal() == kIdOk;
  busy.Breathe();
  // The dialog's members keep what it took in either case, as the setup does.
  m_networkSetup = m_dlgInit.Setup();
  if (!accepted) {
    m_bInitialized = 0;
    return false;
  }
  // Taken for both choices, so they hold even when the network part fails.
  m_dMomentum = m_dlgInit.m_dMomentum;
  m_dLearningConst = m_dlgInit.m_dLearningConst;

  return MakeGradientNetwork(*this, m_run);
}

}  // namespace quorvane
