#pragma once
// "Set X Range" of the trials and units plot: the multiplier of its X axis, which runs from 0
// to 10 x the multiplier. The caller loads and stores the plot's value; 0 is accepted.

#include <cstdint>

#include "platform/Dialog.h"

namespace quorvane {

class CMultiplierDlg : public CDialog {
 public:
  CMultiplierDlg();

  std::uint32_t m_nMultiplier = 0;

 protected:
  void DoDataExchange(CDataExchange& exchange) override;
};

}  // namespace quorvane
