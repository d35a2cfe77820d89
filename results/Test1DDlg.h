#pragma once
// "Set Parameters for 1-D Testing": the range and point count of the grid that Verification
// builds on a one-input network. OK closes only for a range with maximum above minimum and at
// least one point, whose step is a finite number and whose output fits on the output folder's
// free space. The object lives in the main window, so the last grid is offered again.

#include <cstdint>

#include "results/GridDlg.h"

namespace quorvane {

class CTest1DDlg : public CGridDlg {
 public:
  CTest1DDlg();

  double m_dMax = 0.0;
  double m_dMin = 0.0;
  std::uint32_t m_nPoints = 0;

  void OnOK() override;
  CTestGrid Grid() const override;
  std::span<const int> Edits() const override;

 protected:
  void DoDataExchange(CDataExchange& exchange) override;
};

}  // namespace quorvane
