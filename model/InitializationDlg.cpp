/*
 * Lets the user set how a network is initialised, or have it come from a file. The rows are driven
 * by two parallel tables, one of control ids and one of member pointers, so one loop serves them
 * all. Clicks update the modes at once and grey out what does not apply, while the edit fields
 * reach the members through DoDataExchange. Setup and Load carry the network settings out of and
 * into the members, and OnOK checks them before closing.
 */
#include "model/InitializationDlg.h"

#include <iterator>

#include "platform/ErrorMessages.h"
#include "resources/InitializationRows.h"
#include "resources/Templates.h"

namespace quorvane {

namespace {

// The controls of the network settings besides the rows', disabled with them while the
// network comes from a file.
constexpr int kOtherNetworkSettings[] = {IDC_INIT_CENTER_RANGE, IDC_INIT_CENTER_REPEAT,
                                         IDC_INIT_CENTER_UNIQUE, IDC_INIT_UNITS};

}  // namespace

CInitializationDlg::CInitializationDlg() : CDialog(InitializationTemplate()) {
  OnEvent(m_radioManual, ControlEvent::Clicked, [this] { OnManual(); });
  OnEvent(m_radioLoadFromFile, ControlEvent::Clicked, [this] { OnLoadFromFile(); });
  for (std::size_t i = 0; i < std::size(kInitializationRows); ++i) {
    const CInitializationRowIds& ids = kInitializationRows[i];
    // Both tables are read with the same index, so their rows must stay in the same order. The
    // handlers below keep a reference to this object's member, so they hold good only while the
    // dialog stays where it was built.
    int& mode = this->*kInitializationRowMembers[i].mode;
    // The radios' modes: 0 for "Randomly Selected Between", 1 for "Fixed as".
    const int radios[2] = {ids.randomRadio, ids.fixedRadio};
    for (int value = 0; value < 2; ++value)
      OnEvent(radios[value], ControlEvent::Clicked, [this, &mode, value, i] {
        mode = value;
        ApplyRowRule(i);
      });
  }
  OnEvent(IDC_INIT_CENTER_RANGE, ControlEvent::Clicked, [this] { m_nCenterMode = 0; });
  OnEvent(IDC_INIT_CENTER_REPEAT, ControlEvent::Clicked, [this] { m_nCenterMode = 1; });
  OnEvent(IDC_INIT_CENTER_UNIQUE, ControlEvent::Clicked, [this] { m_nCenterMode = 2; });
}

void CInitializationDlg::DoDataExchange(CDataExchange& dx) {
  // Every row's values, then every row's mode, in the rows' order.
  for (std::size_t i = 0; i < std::size(kInitializationRows); ++i) {
    const CInitializationRowIds& ids = kInitializationRows[i];
    const CInitializationRowMembers& row = kInitializationRowMembers[i];
    dx.Text(ids.lowEdit, this->*row.low);
    dx.Text(ids.highEdit, this->*row.high);
    dx.Text(ids.fixedEdit, this->*row.fixed);
  }
  for (std::size_t i = 0; i < std::size(kInitializationRows); ++i)
    dx.Radio({kInitializationRows[i].randomRadio, kInitializationRows[i].fixedRadio},
             this->*kInitializationRowMembers[i].mode);
  // The radios are listed in the order of the values 0, 1 and 2 that the click handlers store.
  dx.Radio({IDC_INIT_CENTER_RANGE, IDC_INIT_CENTER_REPEAT, IDC_INIT_CENTER_UNIQUE}, m_nCenterMode);
  dx.Text(IDC_INIT_UNITS, m_nRbfUnits);
  dx.Text(m_editMomentum, m_dMomentum);
  dx.Text(m_editLearningConst, m_dLearningConst);
}

bool CInitializationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_bFromFile) {
    CheckItem(m_radioLoadFromFile, 1);
    CheckItem(m_radioManual, 0);
    // No row rules follow here: they would enable edit fields again although the network comes
    // from a file.
    EnableNetworkSettings(false);
  } else {
    CheckItem(m_radioManual, 1);
    CheckItem(m_radioLoadFromFile, 0);
    EnableNetworkSettings(true);
    ApplyRowRules();
  }
  return true;
}

void CInitializationDlg::OnManual() {
  m_bFromFile = 0;
  CheckItem(m_radioManual, 1);
  CheckItem(m_radioLoadFromFile, 0);
  EnableNetworkSettings(true);
  // Must follow the enabling of all settings, which also switches on the edit fields that a row's
  // mode does not use.
  ApplyRowRules();
}

void CInitializationDlg::OnLoadFromFile() {
  CheckItem(m_radioLoadFromFile, 1);
  CheckItem(m_radioManual, 0);
  EnableNetworkSettings(false);
  m_bFromFile = 1;
}

// The momentum and learning constant fields are in neither list, so they stay usable when the
// network comes from a file.
void CInitializationDlg::EnableNetworkSettings(bool enable) {
  for (const CInitializationRowIds& row : kInitializationRows)
    for (int id : {row.randomRadio, row.fixedRadio, row.lowEdit, row.highEdit, row.fixedEdit})
      EnableItem(id, enable);
  for (int id : kOtherNetworkSettings) EnableItem(id, enable);
}

void CInitializationDlg::ApplyRowRule(std::size_t i) {
  const CInitializationRowIds& ids = kInitializationRows[i];
  const int mode = this->*kInitializationRowMembers[i].mode;
  // Mode 0 leaves the two bounds open and closes the fixed value; mode 1 does the reverse.
  EnableItem(ids.lowEdit, mode == 0);
  EnableItem(ids.highEdit, mode == 0);
  EnableItem(ids.fixedEdit, mode != 0);
}

void CInitializationDlg::ApplyRowRules() {
  for (std::size_t i = 0; i < std::size(kInitializationRows); ++i) ApplyRowRule(i);
}

CNetworkSetup CInitializationDlg::Setup() const {
  CNetworkSetup setup;
  for (std::size_t i = 0; i < std::size(kInitializationRowMembers); ++i) {
    const CInitializationRowMembers& row = kInitializationRowMembers[i];
    // Filled by position: mode, low, high, fixed. Momentum and learning constant are not part of
    // the setup.
    setup.rows[i] = {this->*row.mode, this->*row.low, this->*row.high, this->*row.fixed};
  }
  setup.centerMode = m_nCenterMode;
  setup.units = m_nRbfUnits;
  setup.fromFile = m_bFromFile;
  return setup;
}

// The reverse of Setup. It writes the members only and touches no control, so it belongs before
// the dialog opens.
void CInitializationDlg::Load(const CNetworkSetup& setup) {
  for (std::size_t i = 0; i < std::size(kInitializationRowMembers); ++i) {
    const CInitializationRowMembers& row = kInitializationRowMembers[i];
    this->*row.mode = setup.rows[i].mode;
    this->*row.low = setup.rows[i].low;
    this->*row.high = setup.rows[i].high;
    this->*row.fixed = setup.rows[i].fixed;
  }
  m_nCenterMode = setup.centerMode;
  m_nRbfUnits = setup.units;
  m_bFromFile = setup.fromFile;
}

void CInitializationDlg::OnOK() {
  // Setup reads the members, so the edit fields must be taken over before the check.
  if (!UpdateData(true)) return;
  // Settings that a file replaces are not checked, so a bad value left in them does not block OK
  // here. Otherwise the first failed check is shown and the dialog stays open.
  if (!m_bFromFile) {
    if (const char* message = FirstFailedCheck(Setup(), m_nPatterns)) {
      ShowError(message);
      return;
    }
  }
  EndDialog(kIdOk);
}

}  // namespace quorvane
