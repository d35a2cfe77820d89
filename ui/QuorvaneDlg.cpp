#include "ui/QuorvaneDlg.h"

#include <iterator>
#include <utility>

#include "engine/training/Algorithms.h"
#include "engine/training/CurveModes.h"
#include "model/DataLoader.h"
#include "platform/Host.h"
#include "platform/NumberConversion.h"
#include "platform/WaitCursor.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"
#include "results/VerificationKinds.h"
#include "ui/AboutDlg.h"
#include "ui/ControlRules.h"

namespace quorvane {

const int kCurveModeRadios[2] = {IDC_ONE_CURVE, IDC_MULTIPLE_CURVES};
static_assert(std::size(kCurveModeRadios) == kCurveModeCount, "a radio for every curve mode");

namespace {

// The Training Information figures are written by the run, never typed: an error that overflowed
// shows as "inf" or "nan", which must not refuse the fields taken after it. Such a figure keeps
// its stored value.
void ExchangeFigure(CDataExchange& dx, const CDialog& dialog, int id, double& value) {
  if (!dx.Saving()) {
    dx.Text(id, value);
    return;
  }
  double figure = 0.0;
  if (!dx.Failed() && ParseDoubleField(dialog.GetItemText(id), figure)) value = figure;
}

}  // namespace

CQuorvaneDlg::CQuorvaneDlg() : CDialog(MainDialogTemplate()) {
  MapPlotCommands();
  OnEvent(IDC_LOAD_DATA, ControlEvent::Clicked, [this] { OnLoadData(); });
  OnEvent(IDC_SHOW_INFO, ControlEvent::Clicked, [this] { OnShowInfo(); });
  OnEvent(IDC_INITIALIZATION, ControlEvent::Clicked, [this] { OnInitialization(); });
  OnEvent(IDC_START_TRAINING, ControlEvent::Clicked, [this] { OnStartTraining(); });
  OnEvent(IDC_ALGORITHM, ControlEvent::SelChange, [this] { OnSelchangeAlgorithm(); });
  OnEvent(IDC_SAVE_RESULTS, ControlEvent::Clicked, [this] { m_bSaveResults = !m_bSaveResults; });
  for (int mode = 0; mode < kCurveModeCount; ++mode)
    OnEvent(kCurveModeRadios[mode], ControlEvent::Clicked, [this, mode] { m_nCurveMode = mode; });
  OnEvent(IDC_VERIFICATION, ControlEvent::Clicked, [this] { OnVerification(); });
  OnEvent(IDC_ONLINE, ControlEvent::Clicked, [this] { OnOnlineTraining(); });
  for (int mode = 0; IsVerificationKind(mode); ++mode)
    OnEvent(VerificationKindAt(mode).radio, ControlEvent::Clicked,
            [this, mode] { OnVerifyMode(mode); });
}

void CQuorvaneDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_DESIRED_ERROR, m_dDesiredError);
  dx.Text(IDC_ITERATIONS, m_nIterations);
  dx.Text(IDC_TRAINING_SET, m_strTrainingSet);
  dx.Text(IDC_CUR_ITERATION, m_nCurIteration);
  ExchangeFigure(dx, *this, IDC_PARTIAL_ERROR, m_dPartialError);
  ExchangeFigure(dx, *this, IDC_PARTIAL_TIME, m_dPartialTime);
  // The unit count describes the network arrays, so the field never writes it back.
  if (!dx.Saving()) dx.Text(IDC_CUR_UNITS, m_nUnits);
  ExchangeFigure(dx, *this, IDC_TOTAL_ERROR, m_dTotalError);
  ExchangeFigure(dx, *this, IDC_TOTAL_TIME, m_dTotalTime);
  dx.Text(IDC_TRIALS, m_nTrials);
  dx.Check(IDC_ONLINE, m_bOnline);
  dx.Check(IDC_SAVE_RESULTS, m_bSaveResults);
  dx.Text(IDC_NOTE, m_strNote);
  dx.Radio({std::begin(kCurveModeRadios), std::end(kCurveModeRadios)}, m_nCurveMode);
}

bool CQuorvaneDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  WriteWelcomeLines();
  CDialogWindow* window = Window();
  int index = 0;
  for (const CAlgorithm& algorithm : Algorithms())
    window->InsertString(IDC_ALGORITHM, index++, algorithm.name);
  window->SetCurSel(IDC_ALGORITHM, 0);
  AdaptToAlgorithm();
  m_nIterations = AlgorithmAt(m_nAlgorithm).defaultIterations;
  UpdateData(false);
  ApplyControlRule(*this, ControlEventKind::WindowStart);
  OnVerifyMode(kVerifyTraining);
  return true;
}

void CQuorvaneDlg::OnLoadData() {
  // Busy to the end: a million patterns go to the classification map after the load.
  CWaitCursor busy;
  UpdateData(true);
  const bool loaded = LoadDataFile(*this, m_dlgDataSetInfo) == LoadOutcome::Loaded;
  if (loaded) {
    HandPatternsToMap();
    m_plotClassMap.ShowMap(m_bClassification);
    m_bDataLoaded = 1;
    UpdateData(false);
  }
  // Whatever the outcome, the earlier data set is no longer the one to train or describe.
  ForgetEarlierDataSet();
}

void CQuorvaneDlg::ForgetEarlierDataSet() {
  m_nCurIteration = 0;
  SetItemText(IDC_CUR_ITERATION, FormatUnsigned(m_nCurIteration));
  for (auto [id, figure] :
       {std::pair{IDC_PARTIAL_ERROR, &m_dPartialError},
        std::pair{IDC_PARTIAL_TIME, &m_dPartialTime}, std::pair{IDC_TOTAL_ERROR, &m_dTotalError},
        std::pair{IDC_TOTAL_TIME, &m_dTotalTime}}) {
    *figure = 0.0;
    SetItemText(id, FormatGeneral(*figure));
  }
  if (m_bLogHoldsSummary) ShowParameterSummary();
}

void CQuorvaneDlg::HandPatternsToMap() {
  if (!m_bClassification) return;
  CDoubleArray x, y, classes;
  for (std::uint32_t p = 0; p < m_nPatterns; ++p) {
    x.Add(m_pInputs[static_cast<std::size_t>(p) * m_nInputs]);
    y.Add(m_pInputs[static_cast<std::size_t>(p) * m_nInputs + 1]);
    classes.Add(m_pTargets[p]);
  }
  m_plotClassMap.SetPatterns(std::move(x), std::move(y), std::move(classes));
}

void CQuorvaneDlg::ReleaseArrays() {
  CSharedState::ReleaseArrays();
  m_plotClassMap.Clear();
  m_plotIteration.Clear();
  m_plotSummary.Clear();
}

void CQuorvaneDlg::OnOK() {
  // Only takes the fields: a trained network must not go with a key pressed by habit.
  UpdateData(true);
}

void CQuorvaneDlg::OnCancel() {}

void CQuorvaneDlg::OnClose() {
  m_run.StopAndJoin();
  ReleaseArrays();
  EndDialog(kIdCancel);
}

void CQuorvaneDlg::OnSysCommand(unsigned id) {
  if ((id & 0xFFF0) == kSysCommandAbout) {
    CAboutDlg about;
    about.DoModal();
  }
}

}  // namespace quorvane
