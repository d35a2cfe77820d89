/*
 * Takes one fit from checked settings to its outcome. The constructor runs the checks and the
 * session's steps in a fixed order and takes up a checkpoint's state when there is one; Start then
 * runs the algorithm's worker on its own thread. The worker reports through the overrides here,
 * which fill plain members without a lock, so Outcome joins the thread before reading them. A stop
 * reaches the worker through the running flag in the shared state.
 */
#include "python/src/FitRun.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/training/Algorithms.h"
#include "model/NetworkArrays.h"
#include "model/RandomizeNetwork.h"
#include "platform/MemoryLimits.h"
#include "platform/NumberConversion.h"
#include "platform/SeedSequence.h"
#include "platform/SystemServices.h"
#include "python/src/CallerHost.h"
#include "python/src/FitCheckpoint.h"
#include "python/src/Refusals.h"
#include "resources/MessageTexts.h"
#include "resources/SetupTexts.h"
#include "session/RunFailureText.h"

namespace quorvane {

namespace {

// For the tests of taking a fit up again: QUORVANE_FIT_KILL_AFTER_CHECKPOINTS=K or K:SIGNAL
// makes the process send itself the signal (SIGKILL unless named) once it has written its K-th
// checkpoint, as a lost machine or Ctrl+C would, once per process. A signal the process lives
// on after (SIGINT, which stops the fit) is waited on, so the stop lands right there.
void SignalAfterCheckpoints(const CSharedState& s) {
  // Shared by the fits of the process, so K counts checkpoints across them, not within one fit.
  static std::atomic<std::uint32_t> written{0};
  const char* kill = std::getenv("QUORVANE_FIT_KILL_AFTER_CHECKPOINTS");
  if (!kill) return;
  char* end = nullptr;
  const unsigned long after = std::strtoul(kill, &end, 10);
  // "3:2" gives 3 checkpoints and signal 2; a plain "3" gives SIGKILL.
  const int signal = *end == ':' ? static_cast<int>(std::strtol(end + 1, nullptr, 10)) : SIGKILL;
  // With K = 3 the counter returns at 1 and 2, passes at 3, and no longer matches from 4 on.
  if (after == 0 || ++written != after) return;
  std::raise(signal);
  while (s.m_bRunning.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

CFitRun::CFitRun(const CTrainingSetup& setup, const CFitData& data, const CNetworkValues* initial,
                 CFitCheckpoint* checkpoint)
    : m_session(m_state, *this, setup), m_nSeed(setup.seed.value_or(0)), m_checkpoint(checkpoint) {
  if (!IsAlgorithm(setup.algorithm))
    throw std::invalid_argument("there is no algorithm " + std::to_string(setup.algorithm));
  if (const char* refusal = FirstGeneralisationRefusal(setup.generalisation, false))
    throw std::invalid_argument(refusal);
  m_session.SelectAlgorithm();
  TakeData(data);
  HoldOutValidation();
  Initialize(initial);
  m_session.SetRunFields();
  m_settings = m_session.RunSettings();
  if (!m_checkpoint) return;
  // Comes after m_settings is filled, because TakeUpFigures asks it whether the run validates. The
  // figures are copied before the run's part is moved out for the worker.
  if (std::optional<CWindowSnapshot> resume = m_checkpoint->TakeResume()) {
    TakeUpFigures(*resume);
    m_resume = std::move(resume->run);
  }
}

// The draws are added, not assigned, so one already made by Initialization stays counted: 1 drawn
// there and 4 in the snapshot make the next draw number 5, counted from 0.
void CFitRun::TakeUpFigures(const CWindowSnapshot& snapshot) {
  // The networks the run drew before are not drawn again: its next trial draws the next one.
  m_nDraws += snapshot.run.networksDrawn;
  m_lastStep = snapshot.lastEnd;
  m_firstNotFinite = snapshot.firstNotFinite;
  m_singularEnds = snapshot.singularEnds;
  // A run taken up after its last step reports no more ends: these are its figures.
  m_errors = snapshot.run.errors;
  m_history = snapshot.run.history;
  if (m_settings.generalisation.Validates()) {
    m_validationErrors = snapshot.run.watch.errors;
    m_validationHistory = snapshot.run.watch.history;
  }
}

CFitRun::~CFitRun() {
  // Not joinable when Start was never called or Outcome has joined. Otherwise the worker still
  // uses this object, and destroying a joinable std::thread would terminate the process.
  if (!m_worker.joinable()) return;
  // As closing the window does: the long kernels end at once as well.
  m_state.m_bRunning = 0;
  m_state.m_bCancelKernels = 1;
  m_worker.join();
}

void CFitRun::TakeData(const CFitData& data) {
  if (data.patterns == 0 || data.inputs == 0)
    throw std::invalid_argument("the data need at least one pattern of at least one input");
  std::size_t inputCount = 0;
  // The product is tested first, so the sizes are compared with a valid count: 3 patterns of 2
  // inputs need 6 values in x and 3 targets.
  if (!COwnedArray::Product(data.patterns, data.inputs, inputCount) ||
      data.x.size() != inputCount || data.targets.size() != data.patterns)
    throw std::invalid_argument("the inputs and targets do not hold P x N and P values");
  // Infinities would train a network of no numbers and report it as the fit's result.
  for (const auto& [values, name] : {std::pair{data.x, "X"}, std::pair{data.targets, "y"}}) {
    // The index reported for X is the flat, row-by-row one: with 2 inputs, index 5 is row 2,
    // column 1, both from 0.
    const auto bad = std::find_if(values.begin(), values.end(),
                                  [](double value) { return !std::isfinite(value); });
    if (bad != values.end())
      throw std::invalid_argument(std::string(name) + " must hold finite numbers only; got " +
                                  FormatGeneral(*bad) + " at index " +
                                  std::to_string(bad - values.begin()));
  }
  const CCallerScope scope;
  switch (m_session.TakeDataSet({data.patterns, data.inputs, data.x, data.targets, data.weights})) {
    case DataSetOutcome::Taken:
      return;
    case DataSetOutcome::WeightCount:
      throw std::invalid_argument(kMsgSampleWeightCount);
    case DataSetOutcome::WeightValue:
      throw std::invalid_argument(kMsgSampleWeightValue);
    case DataSetOutcome::WeightSum:
      throw std::invalid_argument(kMsgSampleWeightSum);
    case DataSetOutcome::NoMemory:
      throw CNoMemory(scope.LastMessage());
  }
}

void CFitRun::HoldOutValidation() {
  switch (m_session.HoldOutValidation()) {
    case HoldOutOutcome::Held:
      return;
    case HoldOutOutcome::CannotSplit:
      throw std::invalid_argument(ValidationSplitRefusedText(m_state.m_nPatterns));
    case HoldOutOutcome::NoMemory:
      throw CNoMemory(kMsgDataFileTooLarge);
  }
}

void CFitRun::Initialize(const CNetworkValues* initial) {
  CSharedState& s = m_state;
  if (initial) {
    CheckNetworkValues(*initial);
    InstallNetwork(s, *initial);
  }
  const CCallerScope scope;
  if (m_session.Initialize(initial != nullptr)) return;
  // Past the dialog's checks only the new arrays can fail: for their size, or for memory.
  const CTrainingSetup& setup = m_session.Setup();
  // Tells memory from settings: when the network was to be drawn, passes the dialog's checks and
  // fits, what remains is memory. In the other cases the message is reported as a bad argument.
  const bool drawn = !initial && !AlgorithmAt(setup.algorithm).growsNetwork;
  if (drawn && !FirstFailedCheck(setup.network, s.m_nPatterns) &&
      NetworkFits(setup.network.units, s.m_nInputs, s.m_nOutputs))
    throw CNoMemory(scope.LastMessage());
  throw std::invalid_argument(scope.LastMessage());
}

void CFitRun::Start() {
  // Set before the thread exists; set afterwards, it could overwrite a 0 the worker had already
  // stored on failing.
  m_state.m_bRunning = 1;
  try {
    m_worker = std::thread([this, worker = AlgorithmAt(m_state.m_nAlgorithm).worker] {
      // An exception leaving a thread's function would terminate the process, so it is kept for
      // Outcome to rethrow on the caller's thread.
      try {
        worker(*this);
      } catch (...) {
        m_error = std::current_exception();
        m_state.m_bRunning = 0;
      }
      // Setting the flag under the lock keeps WaitForEnd from testing it and then sleeping through
      // the notification.
      std::lock_guard<std::mutex> lock(m_lock);
      m_bEnded = true;
      m_ended.notify_all();
    });
  } catch (const std::system_error&) {
    // A process or thread limit: the fit fails as the window's Start Training does.
    m_state.m_bRunning = 0;
    throw CRunFailed(RunFailure::None, kMsgTrainingThreadNotStarted);
  }
}

bool CFitRun::WaitForEnd(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_lock);
  // The predicate makes a worker that ended before the call return true at once, and a spurious
  // wake-up go on waiting.
  return m_ended.wait_for(lock, timeout, [this] { return m_bEnded; });
}

void CFitRun::Stop() { m_state.m_bRunning = 0; }

CFitOutcome CFitRun::Outcome() {
  // The join also makes the worker's last writes visible here, so the members below need no lock.
  if (m_worker.joinable()) m_worker.join();
  if (m_error) std::rethrow_exception(m_error);
  // Tested before the run's end, because Keep stops the run after a failed write and it would
  // otherwise be reported as merely stopped.
  if (m_nCheckpointFailure)
    throw CFileRefusal("checkpoint " + m_checkpoint->Path() +
                       " could not be written: " + std::strerror(m_nCheckpointFailure));
  // m_end starts as Stopped, so a run that never reported its end does not pass for a finished
  // one. m_lastStep is dereferenced below and must be there.
  if (m_end != RunEnd::Normal || !m_lastStep)
    throw CRunFailed(m_failure, m_failure == RunFailure::None
                                    ? "the training run was stopped"
                                    : RunFailureText(m_failure, m_failureDetail));
  CFitOutcome outcome;
  outcome.network = NetworkOfState(m_state);
  // With a kept network the error is that network's, not the last step's.
  outcome.error = m_kept ? m_kept->error : m_lastStep->error;
  outcome.validationErrors = m_validationErrors;
  outcome.validationHistory = m_validationHistory;
  outcome.kept = m_kept;
  for (const CStepEnd& end : m_singularEnds) {
    if (end.dropped)
      outcome.dropped.push_back(end.index);
    else
      outcome.stalled.emplace_back(end.index, end.iterations);
  }
  outcome.errors = m_errors;
  outcome.history = m_history;
  outcome.iterations = m_lastStep->iterations;
  if (m_firstNotFinite)
    outcome.notFinite = m_firstNotFinite->kind == StepKind::GrowthStep
                            ? UnitErrorNotFiniteText(m_firstNotFinite->units)
                            : TrialErrorNotFiniteText(m_firstNotFinite->index + 1);
  return outcome;
}

std::uint32_t CFitRun::TickCount() { return SystemTickCount(); }

// The generator is seeded anew from the seed and the draw's number, so a resumed run needs just
// the count of draws, not a generator's state.
void CFitRun::RandomizeNetwork() {
  CRandom15 random(NthGeneratorSeed(m_nSeed, m_nDraws++));
  quorvane::RandomizeNetwork(m_state, random);
}

std::optional<double> CFitRun::MemoryForArrays(double heldBytes) {
  return ProcessMemoryForArrays(heldBytes);
}

void CFitRun::StepEnded(const CStepEnd& end, const CDoubleArray& history,
                        const CDoubleArray& errors) {
  m_lastStep = end;
  m_errors = errors.Values();
  m_history = history.Values();
  if (end.dropped || end.stalled) m_singularEnds.push_back(end);
  // Keeps the first such step and ignores later ones; dropped steps do not count.
  if (!end.dropped && !std::isfinite(end.error) && !m_firstNotFinite) m_firstNotFinite = end;
}

void CFitRun::StepValidated(const CDoubleArray& history, const CDoubleArray& errors) {
  m_validationHistory = history.Values();
  m_validationErrors = errors.Values();
}

std::uint32_t CFitRun::Every() const { return m_checkpoint->Every(); }

void CFitRun::Keep(CRunSnapshot&& snapshot) {
  // After one failed write nothing more is written, and the first error number stays for Outcome.
  if (m_nCheckpointFailure) return;
  CWindowSnapshot kept;
  kept.run = std::move(snapshot);
  kept.firstNotFinite = m_firstNotFinite;
  kept.lastEnd = m_lastStep;
  kept.singularEnds = m_singularEnds;
  // A run that cannot be taken up again is not run on.
  if ((m_nCheckpointFailure = m_checkpoint->Write(std::move(kept)))) {
    m_state.m_bRunning = 0;
    return;
  }
  SignalAfterCheckpoints(m_state);
}

// Moving from the optional alone would leave it holding a moved-from snapshot; the exchange
// empties it, so a second call returns none.
std::optional<CRunSnapshot> CFitRun::Resume() { return std::exchange(m_resume, std::nullopt); }

void CFitRun::RunEnded(RunEnd how, RunFailure failure, const CFailureDetail& detail) {
  m_end = how;
  m_failure = failure;
  m_failureDetail = detail;
}

}  // namespace quorvane
