#include "ui/TrainingRun.h"

#include <sys/stat.h>

#include <cmath>
#include <system_error>

#include "engine/training/Algorithms.h"
#include "engine/training/StateOperations.h"
#include "model/RandomizeNetwork.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "platform/MemoryLimits.h"
#include "platform/NumberConversion.h"
#include "resources/ControlIds.h"
#include "resources/MessageTexts.h"
#include "results/ResultBlock.h"
#include "results/ResultFiles.h"
#include "session/RunFailureText.h"
#include "ui/ControlRules.h"
#include "ui/CurvePlotModes.h"

namespace quorvane {

namespace {

// The figures of the current iteration are redrawn at most this often.
constexpr std::uint32_t kProgressIntervalMs = 40;
// The title's progress and time left change at most this often: they are read, not watched.
constexpr std::uint32_t kTitleIntervalMs = 500;

}  // namespace

CTrainingRun::~CTrainingRun() { StopAndJoin(); }

bool CTrainingRun::Active() const { return m_worker.joinable(); }

void CTrainingRun::StartOrStop() {
  CSharedState& s = m_state;
  if (s.m_bRunning.load() || m_phase != Phase::Idle) {
    s.m_bRunning = 0;
    if (m_phase == Phase::Running) {
      m_phase = Phase::Stopping;
      // The worker notices at its next poll, which may be an iteration away.
      m_window.SetItemText(IDC_START_TRAINING, kStoppingButtonText);
      m_window.EnableItem(IDC_START_TRAINING, false);
    }
    return;
  }
  if (m_worker.joinable()) m_worker.join();
  m_settings = CRunSettings{s.m_bOnline != 0, s.m_networkSetup.fromFile != 0, m_generalisation,
                            m_bRecoverSingular};
  m_bSaveResults = s.m_bSaveResults != 0;
  m_bSampleMap = s.m_bClassification != 0 && m_bMapSampling;
  m_nAlgorithm = s.m_nAlgorithm;
  m_bOnlineBoxWasEnabled = m_window.IsItemEnabled(IDC_ONLINE);
  s.m_bRunning = 1;
  m_phase = Phase::Running;
  m_window.SetItemText(IDC_START_TRAINING, "Stop Training");
  ApplyControlRule(m_window, ControlEventKind::RunStart);
  m_nIteration = 0;
  m_dError = 0.0;
  m_firstNotFinite.reset();
  m_lastError.reset();
  m_lastEnd.reset();
  m_bEndsFinite = true;
  const std::uint32_t now = Host().TickCount();
  m_nLastShownTick = now - kProgressIntervalMs;
  m_progress.Start();
  m_nLastTitleTick = now - kTitleIntervalMs;
  try {
    m_worker = std::thread([this, worker = AlgorithmAt(m_nAlgorithm).worker] { worker(*this); });
  } catch (const std::system_error&) {
    s.m_bRunning = 0;
    m_phase = Phase::Idle;
    m_window.SetItemText(IDC_START_TRAINING, "Start Training");
    ApplyControlRule(m_window, ControlEventKind::StoppedEnd);
    ShowError(kMsgTrainingThreadNotStarted);
  }
}

void CTrainingRun::StopAndJoin() {
  m_state.m_bRunning = 0;
  // The kernels of a large network run for seconds between polls of m_bRunning.
  m_state.m_bCancelKernels = 1;
  if (m_worker.joinable()) m_worker.join();
  m_state.m_bCancelKernels = 0;
}

std::uint32_t CTrainingRun::TickCount() { return Host().TickCount(); }

void CTrainingRun::RandomizeNetwork() { quorvane::RandomizeNetwork(m_state); }

std::optional<double> CTrainingRun::MemoryForArrays(double heldBytes) {
  return ProcessMemoryForArrays(heldBytes);
}

void CTrainingRun::PostToWindow(std::function<void()> task) {
  Host().Post([alive = std::weak_ptr<const bool>(m_lifetime), task = std::move(task)] {
    if (!alive.expired()) task();
  });
}

void CTrainingRun::PostText(int id, const std::string& text) {
  CDialog& w = m_window;
  PostToWindow([&w, id, text] { w.SetItemText(id, text); });
}

bool CTrainingRun::RunStarting() {
  if (m_resume) {
    m_firstNotFinite = m_resume->firstNotFinite;
    m_bEndsFinite = m_resume->endsFinite;
    m_lastError = m_resume->lastError;
    m_lastEnd = m_resume->lastEnd;
  }
  if (!m_bSaveResults) return true;
  // A run taken up again goes on writing the file it wrote, after the blocks it had then.
  const bool made = m_resume && !m_resume->resultsPath.empty()
                        ? ReopenResultFile(m_strResultPath = m_resume->resultsPath,
                                           m_resume->resultsBytes, PostError, &m_resultFile)
                        : CreateResultFile(m_strResultPath, PostError, &m_resultFile);
  if (made) {
    PostToWindow([this, path = m_strResultPath] {
      if (m_observer) m_observer->ResultsFileCreated(path);
    });
    return true;
  }
  PostError(kMsgCreateResultFileFailed);
  return false;
}

void CTrainingRun::Keep(CRunSnapshot&& snapshot) {
  CWindowSnapshot kept{std::move(snapshot), std::string(), 0,         m_firstNotFinite,
                       m_bEndsFinite,       m_lastError,   m_lastEnd, {}};
  if (m_bSaveResults) {
    kept.resultsPath = m_strResultPath;
    // The worker alone appends to the file, so its size is where the snapshot is.
    struct stat status {};
    // A file gone from under the run: the snapshot before names what it held.
    if (::stat(m_strResultPath.c_str(), &status) != 0) return;
    kept.resultsBytes = static_cast<std::uint64_t>(status.st_size);
  }
  m_keeper->Keep(std::move(kept));
}

void CTrainingRun::RunResumed(const CRunSnapshot& snapshot) {
  // Inside a step its end shows everything again; between steps the last end is shown anew.
  if (snapshot.inStep || !m_lastEnd) return;
  CDoubleArray history, errors;
  for (double value : snapshot.history) history.Add(value);
  for (double value : snapshot.errors) errors.Add(value);
  ShowCurve(*m_lastEnd, history);
  SampleClassMap();
  m_plots.summary.SetErrors(errors, m_lastEnd->summaryScale,
                            m_lastEnd->kind == StepKind::GrowthStep ? CSummaryPlotMode::kUnits
                                                                    : CSummaryPlotMode::kTrials);
}

std::optional<CRunSnapshot> CTrainingRun::Resume() {
  if (!m_resume) return std::nullopt;
  std::optional<CRunSnapshot> run = std::move(m_resume->run);
  m_resume.reset();
  return run;
}

void CTrainingRun::StepStarted(const CStepStart& start) {
  const bool growth = start.kind == StepKind::GrowthStep;
  if (growth) PostText(IDC_CUR_UNITS, std::to_string(start.units));
  const std::uint32_t now = Host().TickCount();
  m_progress.StepStarted(start, growth ? m_state.m_nMaxUnits : m_state.m_nTrials.load(),
                         m_state.m_nIterations.load(), now);
  ShowPosition(now);
}

void CTrainingRun::ShowPosition(std::uint32_t now) {
  if (now - m_nLastTitleTick < kTitleIntervalMs) return;
  m_nLastTitleTick = now;
  CDialog& w = m_window;
  PostToWindow(
      [&w, title = ProgressTitle(w.Template().title, m_progress.Position(),
                                 m_progress.SecondsLeft(now))] { w.SetWindowText(title); });
}

void CTrainingRun::ShowProgress(std::uint32_t iteration, double error) {
  m_window.SetItemText(IDC_CUR_ITERATION, std::to_string(iteration));
  m_window.SetItemText(IDC_PARTIAL_ERROR, FormatFixed(error, 12));
}

void CTrainingRun::Progress(std::uint32_t iteration, double error) {
  m_nIteration = iteration;
  m_dError = error;
  m_progress.Iterated(iteration, m_state.m_nIterations.load());
  // One reading of the clock an iteration serves the title and the figures.
  const std::uint32_t now = Host().TickCount();
  ShowPosition(now);
  if (now - m_nLastShownTick < kProgressIntervalMs) return;
  m_nLastShownTick = now;
  PostToWindow([this, iteration, error] { ShowProgress(iteration, error); });
}

void CTrainingRun::StepEnded(const CStepEnd& end, const CDoubleArray& history,
                             const CDoubleArray& errors) {
  // The latest figures first, then the step's.
  const std::uint32_t k = m_nIteration;
  const double e = m_dError;
  PostToWindow([this, k, e] { ShowProgress(k, e); });
  PostText(IDC_PARTIAL_TIME, FormatFixed(end.partialTime, 3));
  PostText(IDC_TOTAL_TIME, FormatFixed(end.runTime, 3));
  ShowCurve(end, history);
  // A growth step's error is its network's, shown before the map samples that network.
  const bool growth = end.kind == StepKind::GrowthStep;
  if (growth) PostText(IDC_TOTAL_ERROR, FormatFixed(end.runError, 12));
  SampleClassMap();
  if (!growth) PostText(IDC_TOTAL_ERROR, FormatFixed(end.runError, 12));
  m_plots.summary.SetErrors(errors, end.summaryScale,
                            growth ? CSummaryPlotMode::kUnits : CSummaryPlotMode::kTrials);
  m_lastEnd = end;
  // A dropped trial's error may be no number; the run has left it behind.
  if (!end.dropped && !std::isfinite(end.error) && !m_firstNotFinite) m_firstNotFinite = end;
  if (!end.dropped) {
    m_bEndsFinite = std::isfinite(end.error);
    m_lastError = end.error;
  }
  PostToWindow([this, end] {
    if (m_observer) m_observer->StepEnded(end);
  });
}

void CTrainingRun::ShowCurve(const CStepEnd& end, const CDoubleArray& history) {
  switch (end.curve) {
    case CurvePlacement::Replace:
      m_plots.iteration.SetHistory(history, end.kind == StepKind::GrowthStep
                                                ? CIterationPlotMode::kErrorCorrection
                                                : CIterationPlotMode::kOneCurve);
      break;
    case CurvePlacement::Append:
      m_plots.iteration.AddCurve(history, CIterationPlotMode::kMultipleCurves);
      break;
    case CurvePlacement::None:
      break;
  }
}

void CTrainingRun::SampleClassMap() {
  if (!m_bSampleMap || m_state.m_nInputs < 2) return;
  const CSharedState& s = m_state;
  m_plots.map.Sample([&s](double x, double y) { return NetworkOutput2D(s, x, y); });
}

bool CTrainingRun::ResultBlockReady(const CResultBlock& block) {
  if (!m_bSaveResults) return true;
  // A file that cannot be opened is tried again at the next block; a write that failed (a full
  // disk) would fail for every further block, so the run ends at the first.
  const BlockWrite written =
      AppendResultBlock(m_state, m_strResultPath, block.units, block.iterations, block.error,
                        block.withInitialConditions, PostError, m_resultFile);
  if (written != BlockWrite::Written)
    PostToWindow([this, path = m_strResultPath] {
      if (m_observer) m_observer->ResultsFileIncomplete(path);
    });
  return written != BlockWrite::Failed;
}

void CTrainingRun::NetworkKept(const CKeptStep& kept) {
  m_bEndsFinite = std::isfinite(kept.error);
  // The map shows the network the run ends with.
  SampleClassMap();
  PostToWindow([this, kept] {
    if (m_observer) m_observer->NetworkKept(kept);
  });
}

void CTrainingRun::RunEnded(RunEnd how, RunFailure failure, const CFailureDetail& detail) {
  if (how == RunEnd::Stopped) {
    // The figures and the log agree on the iteration where the run stopped.
    if (m_progress.Stepped() && m_progress.Position().iteration != 0) {
      const std::uint32_t k = m_nIteration;
      const double e = m_dError;
      PostToWindow([this, k, e] { ShowProgress(k, e); });
    }
    PostToWindow([this, line = StoppedRunLine(m_progress.Position(), m_progress.Stepped())] {
      m_log(line);
    });
  }
  if (failure != RunFailure::None) PostError(RunFailureText(failure, detail));
  PostToWindow([this, how] { ShowRunEnd(how); });
}

void CTrainingRun::ShowRunEnd(RunEnd how) {
  if (m_worker.joinable()) m_worker.join();
  m_phase = Phase::Idle;
  m_window.SetItemText(IDC_START_TRAINING, "Start Training");
  m_window.EnableItem(IDC_START_TRAINING, true);
  m_window.SetWindowText(m_window.Template().title);
  // A run whose network ends without a finite error trained nothing to verify or continue.
  const bool normal = how == RunEnd::Normal && m_bEndsFinite;
  ApplyControlRule(m_window, normal ? ControlEventKind::NormalEnd : ControlEventKind::StoppedEnd);
  if (normal && AlgorithmAt(m_nAlgorithm).window.onlineTraining) {
    m_window.EnableItem(IDC_ONLINE, true);
    if (m_settings.online) {
      m_state.m_bOnline = 0;
      m_state.m_bInitialized = 0;
      m_window.CheckItem(IDC_ONLINE, 0);
    }
  } else {
    m_window.EnableItem(IDC_ONLINE, m_bOnlineBoxWasEnabled);
  }
  // Said last, over a window that already shows the run as ended.
  if (m_firstNotFinite) {
    const CStepEnd& step = *m_firstNotFinite;
    ShowError(step.kind == StepKind::GrowthStep ? UnitErrorNotFiniteText(step.units)
                                                : TrialErrorNotFiniteText(step.index + 1),
              kMsgIconExclamation);
  }
}

}  // namespace quorvane
