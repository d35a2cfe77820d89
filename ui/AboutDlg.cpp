#include "ui/AboutDlg.h"

#include <cstdlib>

#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"
#include "ui/ProgramTexts.h"

namespace quorvane {

namespace {
// What the line's 188 dialog units hold of a path in the dialog font, with room to spare.
constexpr std::size_t kShownFolderLength = 40;
}  // namespace

CAboutDlg::CAboutDlg() : CDialog(AboutTemplate()) {}

bool CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetItemText(IDC_ABOUT_SECOND_LINE, kAboutSecondLine);
  const char* home = std::getenv("HOME");
  SetItemText(IDC_ABOUT_FILES_LINE, AboutFilesLine(Host().OutputFolder(), home ? home : ""));
  return true;
}

std::string AboutFilesLine(const std::string& folder, const std::string& home) {
  std::string shown = folder;
  if (home.size() > 1 && (folder == home || folder.starts_with(home + "/")))
    shown = "~" + folder.substr(home.size());
  if (shown.size() > kShownFolderLength)
    shown = "..." + shown.substr(shown.size() - (kShownFolderLength - 3));
  return "Files: " + shown;
}

}  // namespace quorvane
