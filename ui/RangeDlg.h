#pragma once
// "Set X Range" / "Set Y Range": the upper and lower bound of a plot axis as decimal
// exponents. The caller loads the plot's bounds before DoModal and stores them back after OK;
// any two numbers are accepted, also a lower bound above the upper one.

#include "platform/Dialog.h"

namespace quorvane {

class CRangeDlg : public CDialog {
 public:
  // templateId: one of the range templates (IDD_ITER_X_RANGE, IDD_ITER_Y_RANGE,
  // IDD_SUMMARY_Y_RANGE).
  explicit CRangeDlg(int templateId);

  double m_dLower = 0.0;
  double m_dUpper = 0.0;

 protected:
  void DoDataExchange(CDataExchange& exchange) override;
};

}  // namespace quorvane
