#include "ui/AboutDlg.h"

#include "resources/ControlIds.h"
#include "resources/Templates.h"
#include "ui/ProgramTexts.h"

namespace quorvane {

CAboutDlg::CAboutDlg() : CDialog(AboutTemplate()) {}

bool CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetItemText(IDC_ABOUT_SECOND_LINE, kAboutSecondLine);
  return true;
}

}  // namespace quorvane
