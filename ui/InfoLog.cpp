// The information log of the main window (list box 1015): appending with its line limit,
// clearing, the parameter summary and the welcome lines.

#include "platform/DialogWindow.h"
#include "resources/ControlIds.h"
#include "ui/ParameterSummary.h"
#include "ui/ProgramTexts.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

void CQuorvaneDlg::AppendInfo(const std::string& line) {
  CDialogWindow* window = Window();
  if (!window) return;
  if (m_nLogLines == kMaxLogLines) ClearInfo();
  window->InsertString(IDC_INFO_LIST, static_cast<int>(m_nLogLines), line);
  ++m_nLogLines;
  window->SetCurSel(IDC_INFO_LIST, static_cast<int>(m_nLogLines) - 1);
}

void CQuorvaneDlg::ClearInfo() {
  if (CDialogWindow* window = Window()) window->ResetContent(IDC_INFO_LIST);
  m_nLogLines = 0;
}

void CQuorvaneDlg::ShowParameterSummary() {
  UpdateData(true);  // the summary shows the fields as typed
  ClearInfo();
  for (const std::string& line : ParameterSummaryLines(*this)) AppendInfo(line);
  m_bLogHoldsSummary = true;
  UpdateData(false);
}

void CQuorvaneDlg::OnShowInfo() { ShowParameterSummary(); }

void CQuorvaneDlg::WriteWelcomeLines() {
  for (const char* line : kWelcomeLines) AppendInfo(line);
}

}  // namespace quorvane
