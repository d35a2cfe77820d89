#pragma once
// "About Quorvane": the icon, the version, one line on what the program is and one on where its
// files go (the folder this run writes into); OK closes it.

#include <string>

#include "platform/Dialog.h"

namespace quorvane {

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  bool OnInitDialog() override;
};

// The About box's line for the files folder: "Files: " and the folder, the home folder written
// "~" and a name too long for the line cut to its last characters after "...".
std::string AboutFilesLine(const std::string& folder, const std::string& home);

}  // namespace quorvane
