#include "ui/TrainingRun.h"

#include <system_error>

#include "engine/Evaluation.h"
#include "engine/TrainingThreads.h"
#include "model/RandomizeNetwork.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "platform/NumberConversion.h"
#include "resources/ControlIds.h"
#include "ui/QuorvaneDlg.h"

namespace {
// The figures of the current iteration are redrawn at most this often.
constexpr std::uint32_t kProgressIntervalMs = 40;
}  // namespace

CTrainingRun::~CTrainingRun() { StopAndJoin(); }

CSharedState& CTrainingRun::State() { return m_window; }

bool CTrainingRun::Active() const { return m_worker.joinable(); }

void CTrainingRun::StartOrStop() {
  CQuorvaneDlg& w = m_window;
  if (w.m_bRunning.load() || w.GetItemText(IDC_START_TRAINING) != "Start Training") {
    w.m_bRunning = 0;
    return;
  }
  if (m_worker.joinable()) m_worker.join();
  m_snapshot = CRunSnapshot{w.m_bSaveResults != 0, w.m_bOnline != 0, w.m_dlgInit.m_bFromFile != 0,
                            w.m_bClassification != 0};
  m_nAlgorithm = w.m_nAlgorithm;
  m_bOnlineBoxWasEnabled = w.IsItemEnabled(IDC_ONLINE);
  w.m_bRunning = 1;
  w.SetItemText(IDC_START_TRAINING, "Stop Training");
  w.ApplyControlRule(ControlEventKind::RunStart);
  m_nIteration = 0;
  m_dError = 0.0;
  m_nLastShownTick = Host().TickCount() - kProgressIntervalMs;
  try {
    m_worker = std::thread([this, worker = WorkerOf(m_nAlgorithm)] { worker(*this); });
  } catch (const std::system_error&) {
    w.m_bRunning = 0;
    w.SetItemText(IDC_START_TRAINING, "Start Training");
    w.ApplyControlRule(ControlEventKind::StoppedEnd);
    ShowError("The training thread could not be started.");
  }
}

void CTrainingRun::StopAndJoin() {
  m_window.m_bRunning = 0;
  // The kernels of a large network run for seconds between polls of m_bRunning.
  m_window.m_bCancelKernels = 1;
  if (m_worker.joinable()) m_worker.join();
  m_window.m_bCancelKernels = 0;
}

void CTrainingRun::RandomizeNetwork() { ::RandomizeNetwork(m_window); }

void CTrainingRun::PostToWindow(std::function<void()> task) {
  Host().Post([alive = std::weak_ptr<const bool>(m_lifetime), task = std::move(task)] {
    if (!alive.expired()) task();
  });
}

void CTrainingRun::PostText(int id, const std::string& text) {
  CQuorvaneDlg& w = m_window;
  PostToWindow([&w, id, text] { w.SetItemText(id, text); });
}

void CTrainingRun::PostError(const std::string& text) { ::PostError(text); }

void CTrainingRun::ShowProgress(std::uint32_t iteration, double error) {
  m_window.SetItemText(IDC_CUR_ITERATION, std::to_string(iteration));
  m_window.SetItemText(IDC_PARTIAL_ERROR, FormatFixed(error, 12));
}

void CTrainingRun::Progress(std::uint32_t iteration, double error) {
  m_nIteration = iteration;
  m_dError = error;
  const std::uint32_t now = Host().TickCount();
  if (now - m_nLastShownTick < kProgressIntervalMs) return;
  m_nLastShownTick = now;
  PostToWindow([this, iteration, error] { ShowProgress(iteration, error); });
}

void CTrainingRun::FlushProgress() {
  const std::uint32_t k = m_nIteration;
  const double e = m_dError;
  PostToWindow([this, k, e] { ShowProgress(k, e); });
}

void CTrainingRun::RunEnded(RunEnd how) {
  PostToWindow([this, how] {
    if (m_worker.joinable()) m_worker.join();
    CQuorvaneDlg& w = m_window;
    w.SetItemText(IDC_START_TRAINING, "Start Training");
    const bool normal = how == RunEnd::Normal;
    w.ApplyControlRule(normal ? ControlEventKind::NormalEnd : ControlEventKind::StoppedEnd);
    if (normal && m_nAlgorithm == 2) {
      w.EnableItem(IDC_ONLINE, true);
      if (m_snapshot.online) {
        w.m_bOnline = 0;
        w.m_bInitialized = 0;
        w.CheckItem(IDC_ONLINE, 0);
      }
    } else {
      w.EnableItem(IDC_ONLINE, m_bOnlineBoxWasEnabled);
    }
  });
}

void CTrainingRun::ShowIterationHistory(const CDoubleArray& history, int mode) {
  if (mode == 1)
    m_window.m_plotIteration.AddCurve(history, mode);
  else
    m_window.m_plotIteration.SetHistory(history, mode);
}

void CTrainingRun::ShowSummary(const CDoubleArray& errors, std::uint32_t scale, int mode) {
  m_window.m_plotSummary.SetErrors(errors, scale, mode);
}

void CTrainingRun::SampleClassMap() {
  const CSharedState& s = m_window;
  m_window.m_plotClassMap.Sample([&s](double x, double y) { return NetworkOutput2D(s, x, y); });
}
