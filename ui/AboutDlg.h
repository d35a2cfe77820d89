#pragma once
// "About Quorvane": the icon, the version, one line on what the program is and one on where its
// files go; OK closes it.

#include "platform/Dialog.h"

namespace quorvane {

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  bool OnInitDialog() override;
};

}  // namespace quorvane
