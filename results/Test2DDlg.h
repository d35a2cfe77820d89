#pragma once
// "Set Parameters for 2-D Testing": range and point count of each axis of the grid that
// Verification builds on a two-input network. OK closes only when both ranges have their
// maximum above their minimum and both axes at least one point, both steps are finite numbers
// and the output fits on the output folder's free space. The object lives in the main window,
// so the last grid is offered again.

#include <cstdint>

#include "results/GridDlg.h"

namespace quorvane {

class CTest2DDlg : public CGridDlg {
 public:
  CTest2DDlg();

  double m_dXMax = 0.0;
  double m_dXMin = 0.0;
  std::uint32_t m_nXPoints = 0;
  double m_dYMax = 0.0;
  double m_dYMin = 0.0;
  std::uint32_t m_nYPoints = 0;

  void OnOK() override;
  CTestGrid Grid() const override;
  std::span<const int> Edits() const override;

 protected:
  void DoDataExchange(CDataExchange& exchange) override;
};

}  // namespace quorvane
