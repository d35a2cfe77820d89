/*
 * Links the dialog's fields to its members and decides whether OK may close it. A refused OK
 * leaves it open.
 */
#include "model/DataSetInfoDlg.h"

#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/MessageTexts.h"
#include "resources/Templates.h"

namespace quorvane {

CDataSetInfoDlg::CDataSetInfoDlg() : CDialog(DataSetInfoTemplate()) {
  // Each click is stored at once, so the chosen type stands even when the dialog is closed without
  // OK.
  OnEvent(IDC_INFO_CLASSIFICATION, ControlEvent::Clicked, [this] { m_nDataType = 0; });
  OnEvent(IDC_INFO_APPROXIMATION, ControlEvent::Clicked, [this] { m_nDataType = 1; });
}

void CDataSetInfoDlg::DoDataExchange(CDataExchange& exchange) {
  exchange.Text(IDC_INFO_INPUTS, m_nInputs);
  exchange.Text(IDC_INFO_OUTPUTS, m_nOutputs);
  exchange.Radio({IDC_INFO_CLASSIFICATION, IDC_INFO_APPROXIMATION}, m_nDataType);
  exchange.Text(IDC_INFO_PATTERNS, m_nPatterns);
}

bool CDataSetInfoDlg::OnInitDialog() {
  // The object is reused from load to load, so the refusal of an earlier file must be cleared.
  m_bRefusedNoInputs = false;
  CDialog::OnInitDialog();
  // The counts are read-only: the type is the one thing to choose here.
  FocusItem(m_nDataType == 0 ? IDC_INFO_CLASSIFICATION : IDC_INFO_APPROXIMATION);
  return true;
}

void CDataSetInfoDlg::OnOK() {
  // The checks below read the members, so the controls are taken over first.
  if (!UpdateData(true)) return;
  if (m_nInputs == 0) {
    ShowError(kMsgNoInputs);
    m_bRefusedNoInputs = true;
    return;
  }
  if (m_nOutputs == 0) {
    ShowError(kMsgNoOutputs);
    return;
  }
  EndDialog(kIdOk);
}

}  // namespace quorvane
