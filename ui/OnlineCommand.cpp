// The Online Training check box (1048): arms the next Error Correction run to keep the trained
// network and add a chosen number of units, optionally after appending a new data file. The
// box is an automatic one, so every refusal has to undo the flip of its look.

#include "model/NetworkArrays.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "resources/MessageTexts.h"
#include "results/NewData.h"
#include "ui/ControlRules.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

void CQuorvaneDlg::OnOnlineTraining() {
  m_bOnline = m_bOnline ? 0 : 1;
  if (!m_bOnline) {
    ApplyControlRule(*this, ControlEventKind::OnlineOff);
    return;
  }
  auto refuse = [this] {
    m_bOnline = 0;
    CheckItem(IDC_ONLINE, 0);
  };
  // A data set loaded since the run, or one that failed to load, has no trained network.
  if (m_nUnits == 0 || !m_bDataLoaded || !NetworkMatchesDataSet(*this)) {
    ShowError(kMsgPreTrainedNetworkRequired);
    refuse();
    return;
  }
  m_dlgOnline.m_nCurrentUnits = m_nUnits;
  if (m_dlgOnline.DoModal() != kIdOk) {
    refuse();
    return;
  }
  m_nMaxUnits = m_dlgOnline.m_nExtraUnits;
  if (!m_dlgOnline.m_strNewData.empty() && !ReadNewData(*this, m_dlgOnline.m_strNewData)) {
    refuse();
    return;
  }
  HandPatternsToMap();
  m_plotClassMap.ShowMap(m_bClassification);
  ApplyControlRule(*this, ControlEventKind::OnlineOn);
}

}  // namespace quorvane
