#include "model/InitializationDlg.h"

#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "resources/MessageTexts.h"
#include "resources/Templates.h"

namespace {

// Every control of the network settings, disabled while the network comes from a file.
constexpr int kNetworkSettings[] = {IDC_INIT_INW_RANDOM,    IDC_INIT_INW_FIXED_MODE,
                                    IDC_INIT_OUTW_RANDOM,   IDC_INIT_OUTW_FIXED_MODE,
                                    IDC_INIT_WIDTH_RANDOM,  IDC_INIT_WIDTH_FIXED_MODE,
                                    IDC_INIT_CENTER_RANGE,  IDC_INIT_CENTER_REPEAT,
                                    IDC_INIT_CENTER_UNIQUE, IDC_INIT_INW_LOW,
                                    IDC_INIT_INW_HIGH,      IDC_INIT_INW_FIXED,
                                    IDC_INIT_OUTW_LOW,      IDC_INIT_OUTW_HIGH,
                                    IDC_INIT_OUTW_FIXED,    IDC_INIT_WIDTH_LOW,
                                    IDC_INIT_WIDTH_HIGH,    IDC_INIT_WIDTH_FIXED,
                                    IDC_INIT_UNITS};

}  // namespace

CInitializationDlg::CInitializationDlg() : CDialog(InitializationTemplate()) {
  OnEvent(m_radioManual, ControlEvent::Clicked, [this] { OnManual(); });
  OnEvent(m_radioLoadFromFile, ControlEvent::Clicked, [this] { OnLoadFromFile(); });
  auto row = [this](int id, int& mode, int value, int lowId, int highId, int fixedId) {
    OnEvent(id, ControlEvent::Clicked, [this, &mode, value, lowId, highId, fixedId] {
      mode = value;
      ApplyRowRule(mode, lowId, highId, fixedId);
    });
  };
  row(IDC_INIT_INW_RANDOM, m_nInWeightMode, 0, IDC_INIT_INW_LOW, IDC_INIT_INW_HIGH,
      IDC_INIT_INW_FIXED);
  row(IDC_INIT_INW_FIXED_MODE, m_nInWeightMode, 1, IDC_INIT_INW_LOW, IDC_INIT_INW_HIGH,
      IDC_INIT_INW_FIXED);
  row(IDC_INIT_OUTW_RANDOM, m_nOutWeightMode, 0, IDC_INIT_OUTW_LOW, IDC_INIT_OUTW_HIGH,
      IDC_INIT_OUTW_FIXED);
  row(IDC_INIT_OUTW_FIXED_MODE, m_nOutWeightMode, 1, IDC_INIT_OUTW_LOW, IDC_INIT_OUTW_HIGH,
      IDC_INIT_OUTW_FIXED);
  row(IDC_INIT_WIDTH_RANDOM, m_nWidthMode, 0, IDC_INIT_WIDTH_LOW, IDC_INIT_WIDTH_HIGH,
      IDC_INIT_WIDTH_FIXED);
  row(IDC_INIT_WIDTH_FIXED_MODE, m_nWidthMode, 1, IDC_INIT_WIDTH_LOW, IDC_INIT_WIDTH_HIGH,
      IDC_INIT_WIDTH_FIXED);
  OnEvent(IDC_INIT_CENTER_RANGE, ControlEvent::Clicked, [this] { m_nCenterMode = 0; });
  OnEvent(IDC_INIT_CENTER_REPEAT, ControlEvent::Clicked, [this] { m_nCenterMode = 1; });
  OnEvent(IDC_INIT_CENTER_UNIQUE, ControlEvent::Clicked, [this] { m_nCenterMode = 2; });
}

void CInitializationDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_INIT_INW_LOW, m_dInWeightLow);
  dx.Text(IDC_INIT_INW_HIGH, m_dInWeightHigh);
  dx.Text(IDC_INIT_INW_FIXED, m_dInWeightFixed);
  dx.Text(IDC_INIT_OUTW_LOW, m_dOutWeightLow);
  dx.Text(IDC_INIT_OUTW_HIGH, m_dOutWeightHigh);
  dx.Text(IDC_INIT_OUTW_FIXED, m_dOutWeightFixed);
  dx.Text(IDC_INIT_WIDTH_LOW, m_dWidthLow);
  dx.Text(IDC_INIT_WIDTH_HIGH, m_dWidthHigh);
  dx.Text(IDC_INIT_WIDTH_FIXED, m_dWidthFixed);
  dx.Radio({IDC_INIT_INW_RANDOM, IDC_INIT_INW_FIXED_MODE}, m_nInWeightMode);
  dx.Radio({IDC_INIT_OUTW_RANDOM, IDC_INIT_OUTW_FIXED_MODE}, m_nOutWeightMode);
  dx.Radio({IDC_INIT_WIDTH_RANDOM, IDC_INIT_WIDTH_FIXED_MODE}, m_nWidthMode);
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
  ApplyRowRules();
}

void CInitializationDlg::OnLoadFromFile() {
  CheckItem(m_radioLoadFromFile, 1);
  CheckItem(m_radioManual, 0);
  EnableNetworkSettings(false);
  m_bFromFile = 1;
}

void CInitializationDlg::EnableNetworkSettings(bool enable) {
  for (int id : kNetworkSettings) EnableItem(id, enable);
}

void CInitializationDlg::ApplyRowRule(int mode, int lowId, int highId, int fixedId) {
  EnableItem(lowId, mode == 0);
  EnableItem(highId, mode == 0);
  EnableItem(fixedId, mode != 0);
}

void CInitializationDlg::ApplyRowRules() {
  ApplyRowRule(m_nInWeightMode, IDC_INIT_INW_LOW, IDC_INIT_INW_HIGH, IDC_INIT_INW_FIXED);
  ApplyRowRule(m_nOutWeightMode, IDC_INIT_OUTW_LOW, IDC_INIT_OUTW_HIGH, IDC_INIT_OUTW_FIXED);
  ApplyRowRule(m_nWidthMode, IDC_INIT_WIDTH_LOW, IDC_INIT_WIDTH_HIGH, IDC_INIT_WIDTH_FIXED);
}

const char* CInitializationDlg::FirstFailedCheck() const {
  if (m_nInWeightMode == 0 && m_dInWeightLow > m_dInWeightHigh) return kMsgInWeightBounds;
  if (m_nOutWeightMode == 0 && m_dOutWeightLow > m_dOutWeightHigh) return kMsgOutWeightBounds;
  if (m_nWidthMode == 0 && m_dWidthLow > m_dWidthHigh) return kMsgWidthBounds;
  if (m_nWidthMode == 0 && m_dWidthLow <= 0) return kMsgWidthLowNotPositive;
  if (m_nWidthMode == 0 && m_dWidthHigh <= 0) return kMsgWidthHighNotPositive;
  if (m_nWidthMode == 1 && m_dWidthFixed <= 0) return kMsgWidthFixedNotPositive;
  if (m_nCenterMode == 2 && m_nRbfUnits > m_nPatterns) return kMsgUnitsAbovePatterns;
  // Without this bound the drawing of unique centers would never end.
  if (m_nCenterMode == 2 && m_nRbfUnits > kMaxUniqueCenters) return kMsgUnitsAboveUniqueCenters;
  return nullptr;
}

void CInitializationDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (!m_bFromFile) {
    if (const char* message = FirstFailedCheck()) {
      ShowError(message);
      return;
    }
  }
  EndDialog(kIdOk);
}
