#pragma once
// "Data Set Information": shows the counts of the file being loaded and lets the user choose
// the data set type. The object lives in the main window, so the type chosen last is offered
// again at the next load.

#include <cstdint>

#include "platform/Dialog.h"

namespace quorvane {

class CDataSetInfoDlg : public CDialog {
 public:
  CDataSetInfoDlg();

  std::uint32_t m_nInputs = 0;
  std::uint32_t m_nOutputs = 0;
  int m_nDataType = 0;  // 0 Classification, 1 Approximation
  std::uint32_t m_nPatterns = 0;

  // Shows the fields and gives the focus to the checked data set type.
  bool OnInitDialog() override;
  void OnOK() override;
  // Whether OK was refused for want of inputs since the dialog last opened: the user has been
  // told then.
  bool RefusedNoInputs() const { return m_bRefusedNoInputs; }

 protected:
  void DoDataExchange(CDataExchange& exchange) override;

 private:
  bool m_bRefusedNoInputs = false;
};

}  // namespace quorvane
