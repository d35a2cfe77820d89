#include "python/src/FitRun.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "engine/training/Algorithms.h"
#include "model/NetworkArrays.h"
#include "model/RandomizeNetwork.h"
#include "platform/MemoryLimits.h"
#include "platform/NumberConversion.h"
#include "platform/SeedSequence.h"
#include "platform/SystemServices.h"
#include "python/src/CallerHost.h"
#include "python/src/Refusals.h"
#include "resources/MessageTexts.h"
#include "resources/SetupTexts.h"
#include "session/RunFailureText.h"

namespace quorvane {

CFitRun::CFitRun(const CTrainingSetup& setup, const CFitData& data, const CNetworkValues* initial)
    : m_session(m_state, *this, setup), m_nSeed(setup.seed.value_or(0)) {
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
}

CFitRun::~CFitRun() {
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
  if (!COwnedArray::Product(data.patterns, data.inputs, inputCount) ||
      data.x.size() != inputCount || data.targets.size() != data.patterns)
    throw std::invalid_argument("the inputs and targets do not hold P x N and P values");
  // Infinities would train a network of no numbers and report it as the fit's result.
  for (const auto& [values, name] : {std::pair{data.x, "X"}, std::pair{data.targets, "y"}}) {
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
  const bool drawn = !initial && !AlgorithmAt(setup.algorithm).growsNetwork;
  if (drawn && !FirstFailedCheck(setup.network, s.m_nPatterns) &&
      NetworkFits(setup.network.units, s.m_nInputs, s.m_nOutputs))
    throw CNoMemory(scope.LastMessage());
  throw std::invalid_argument(scope.LastMessage());
}

void CFitRun::Start() {
  m_state.m_bRunning = 1;
  try {
    m_worker = std::thread([this, worker = AlgorithmAt(m_state.m_nAlgorithm).worker] {
      try {
        worker(*this);
      } catch (...) {
        m_error = std::current_exception();
        m_state.m_bRunning = 0;
      }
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
  return m_ended.wait_for(lock, timeout, [this] { return m_bEnded; });
}

void CFitRun::Stop() { m_state.m_bRunning = 0; }

CFitOutcome CFitRun::Outcome() {
  if (m_worker.joinable()) m_worker.join();
  if (m_error) std::rethrow_exception(m_error);
  if (m_end != RunEnd::Normal || !m_lastStep)
    throw CRunFailed(m_failure, m_failure == RunFailure::None
                                    ? "the training run was stopped"
                                    : RunFailureText(m_failure, m_failureDetail));
  CFitOutcome outcome;
  outcome.network = NetworkOfState(m_state);
  outcome.error = m_kept ? m_kept->error : m_lastStep->error;
  outcome.validationErrors = m_validationErrors;
  outcome.validationHistory = m_validationHistory;
  outcome.kept = m_kept;
  outcome.dropped = m_dropped;
  outcome.stalled = m_stalled;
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
  if (end.dropped) {
    m_dropped.push_back(end.index);
    return;
  }
  if (end.stalled) m_stalled.emplace_back(end.index, end.iterations);
  if (!std::isfinite(end.error) && !m_firstNotFinite) m_firstNotFinite = end;
}

void CFitRun::StepValidated(const CDoubleArray& history, const CDoubleArray& errors) {
  m_validationHistory = history.Values();
  m_validationErrors = errors.Values();
}

void CFitRun::RunEnded(RunEnd how, RunFailure failure, const CFailureDetail& detail) {
  m_end = how;
  m_failure = failure;
  m_failureDetail = detail;
}

}  // namespace quorvane
