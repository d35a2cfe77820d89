#pragma once
// "Initialization": the learning constant and momentum of the first-order methods, and how the
// network is made: read from a parameter file, or drawn with the settings of its three rows
// (input weights, output weights, widths), its centers mode and its unit count. The object
// lives in the main window and edits the shared state's network setup (model/NetworkSetup.h):
// the caller loads the setup and puts P into m_nPatterns before each modal run and takes the
// setup back after it.

#include <cstddef>
#include <cstdint>

#include "model/NetworkSetup.h"
#include "platform/Dialog.h"
#include "resources/ControlIds.h"

namespace quorvane {

class CInitializationDlg : public CDialog {
 public:
  CInitializationDlg();

  // The controls that the dialog addresses itself, by id.
  const int m_editLearningConst = IDC_INIT_LEARNING_CONST;
  const int m_editMomentum = IDC_INIT_MOMENTUM;
  const int m_radioLoadFromFile = IDC_INIT_FROM_FILE;
  const int m_radioManual = IDC_INIT_MANUAL;

  double m_dInWeightLow = 0.5;
  double m_dInWeightHigh = 1.0;
  double m_dInWeightFixed = 1.0;
  double m_dOutWeightLow = 0.5;
  double m_dOutWeightHigh = 1.0;
  double m_dOutWeightFixed = 1.0;
  double m_dWidthLow = 0.5;
  double m_dWidthHigh = 1.0;
  double m_dWidthFixed = 1.0;
  int m_nInWeightMode = 1;   // 0 drawn between the bounds, 1 fixed
  int m_nOutWeightMode = 1;  // as m_nInWeightMode
  int m_nWidthMode = 1;      // as m_nInWeightMode
  int m_nCenterMode = 2;     // 0 input range, 1 inputs with repetition, 2 without
  std::uint32_t m_nRbfUnits = 1;
  double m_dMomentum = 0.5;
  double m_dLearningConst = 0.001;
  int m_bFromFile = 0;  // 1: the network comes from a parameter file
  std::uint32_t m_nPatterns = 0;

  // The network setup the members hold, and the members set from one.
  CNetworkSetup Setup() const;
  void Load(const CNetworkSetup& setup);

  bool OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange& exchange) override;

 private:
  void OnManual();
  void OnLoadFromFile();
  void EnableNetworkSettings(bool enable);
  // Enables row i's bound edits when its mode is 0, its fixed-value edit when it is 1.
  void ApplyRowRule(std::size_t i);
  void ApplyRowRules();
};

// Where the dialog object keeps one row's settings, in the order of kInitializationRows.
struct CInitializationRowMembers {
  int CInitializationDlg::*mode;  // 0 drawn between the bounds, 1 fixed
  double CInitializationDlg::*low;
  double CInitializationDlg::*high;
  double CInitializationDlg::*fixed;
};

inline constexpr CInitializationRowMembers kInitializationRowMembers[3] = {
    {&CInitializationDlg::m_nInWeightMode, &CInitializationDlg::m_dInWeightLow,
     &CInitializationDlg::m_dInWeightHigh, &CInitializationDlg::m_dInWeightFixed},
    {&CInitializationDlg::m_nOutWeightMode, &CInitializationDlg::m_dOutWeightLow,
     &CInitializationDlg::m_dOutWeightHigh, &CInitializationDlg::m_dOutWeightFixed},
    {&CInitializationDlg::m_nWidthMode, &CInitializationDlg::m_dWidthLow,
     &CInitializationDlg::m_dWidthHigh, &CInitializationDlg::m_dWidthFixed},
};

}  // namespace quorvane
