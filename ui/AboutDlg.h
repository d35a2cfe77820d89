#pragma once
// "About Quorvane": the icon, the version and one line on what the program is; OK closes it.

#include "platform/Dialog.h"

namespace quorvane {

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  bool OnInitDialog() override;
};

}  // namespace quorvane
