#pragma once
// "Settings of Online Training": shows the trained network's unit count and asks how many
// units the next Error Correction run may add, and optionally for a file of new patterns
// (chosen with Browse only). The caller puts H into m_nCurrentUnits before each modal run; the
// object lives in the main window, so the last file and extra number are offered again.

#include <cstdint>
#include <string>

#include "platform/Dialog.h"

namespace quorvane {

class COnlineTrainingDlg : public CDialog {
 public:
  COnlineTrainingDlg();

  std::uint32_t m_nCurrentUnits = 0;
  std::uint32_t m_nExtraUnits = 0;
  std::string m_strNewData;  // empty: no new data

  // Shows the fields and gives the focus to Extra Number of RBF Units.
  bool OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();

 protected:
  void DoDataExchange(CDataExchange& exchange) override;
};

}  // namespace quorvane
