#include "results/OnlineTrainingDlg.h"

#include "model/DataLoader.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/MessageTexts.h"
#include "resources/Templates.h"

namespace quorvane {

COnlineTrainingDlg::COnlineTrainingDlg() : CDialog(OnlineTrainingTemplate()) {
  OnEvent(IDC_ONLINE_BROWSE, ControlEvent::Clicked, [this] { OnBrowse(); });
}

void COnlineTrainingDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_ONLINE_CURRENT_UNITS, m_nCurrentUnits);
  dx.Text(IDC_ONLINE_EXTRA_UNITS, m_nExtraUnits);
  dx.Text(IDC_ONLINE_NEW_DATA, m_strNewData);
}

bool COnlineTrainingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The unit count above it is read-only; the extra units are what the user types.
  FocusItem(IDC_ONLINE_EXTRA_UNITS);
  return true;
}

void COnlineTrainingDlg::OnBrowse() {
  // Taken first, so that an extra number typed before browsing survives the redisplay.
  UpdateData(true);
  std::string path;
  if (Host().ChooseOpenFile(CFileRequest{"txt", "", kDataFileFilter}, path)) m_strNewData = path;
  UpdateData(false);
}

void COnlineTrainingDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (m_nExtraUnits == 0) {
    ShowError(kMsgNoExtraUnits);
    return;
  }
  EndDialog(kIdOk);
}

}  // namespace quorvane
