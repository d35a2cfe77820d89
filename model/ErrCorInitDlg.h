#pragma once
// "Error Correction Algorithm -- Initialization": asks for the most units that the growing
// network may reach. The object lives in the main window, so the last budget is offered again.

#include <cstdint>

#include "platform/Dialog.h"

namespace quorvane {

class CErrCorInitDlg : public CDialog {
 public:
  CErrCorInitDlg();

  std::uint32_t m_nMaxUnits = 5;

 protected:
  void DoDataExchange(CDataExchange& exchange) override;
};

}  // namespace quorvane
