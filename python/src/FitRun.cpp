#include "python/src/FitRun.h"

#include <cmath>
#include <stdexcept>

#include "engine/training/Algorithms.h"
#include "model/NetworkArrays.h"
#include "model/PatternSplit.h"
#include "model/RandomizeNetwork.h"
#include "platform/SeedSequence.h"
#include "platform/SystemServices.h"
#include "python/src/CallerHost.h"
#include "python/src/Refusals.h"
#include "resources/MessageTexts.h"
#include "session/AlgorithmChoice.h"
#include "session/RunFailureText.h"

namespace quorvane {

namespace {

CDrawRowSetup DrawRow(const CDrawSetting& draw) {
  return {draw.random ? 0 : 1, draw.low, draw.high, draw.fixed};
}

}  // namespace

CFitRun::CFitRun(const CFitSettings& settings, const CFitData& data, const CNetworkValues* initial)
    : m_nSeed(settings.seed) {
  if (!IsAlgorithm(settings.algorithm))
    throw std::invalid_argument("there is no algorithm " + std::to_string(settings.algorithm));
  const CAlgorithm& algorithm = AlgorithmAt(settings.algorithm);
  CSharedState& s = m_state;
  SelectAlgorithm(s, settings.algorithm);
  LoadData(data);
  HoldOutValidation(settings);
  Initialize(settings, initial);
  // The run's fields, typed in before Start Training.
  if (settings.iterations) s.m_nIterations = *settings.iterations;
  s.m_dDesiredError = settings.desiredError;
  if (algorithm.window.trials) s.m_nTrials = settings.trials;
}

CFitRun::~CFitRun() {
  if (!m_worker.joinable()) return;
  // As closing the window does: the long kernels end at once as well.
  m_state.m_bRunning = 0;
  m_state.m_bCancelKernels = 1;
  m_worker.join();
}

void CFitRun::LoadData(const CFitData& data) {
  CSharedState& s = m_state;
  if (data.patterns == 0 || data.inputs == 0)
    throw std::invalid_argument("the data need at least one pattern of at least one input");
  std::size_t inputCount = 0;
  if (!COwnedArray::Product(data.patterns, data.inputs, inputCount) ||
      data.x.size() != inputCount || data.targets.size() != data.patterns)
    throw std::invalid_argument("the inputs and targets do not hold P x N and P values");
  if (!s.m_pInputs.Allocate(inputCount) || !s.m_pTargets.Allocate(data.patterns))
    throw CNoMemory(kMsgDataFileTooLarge);
  std::copy(data.x.begin(), data.x.end(), s.m_pInputs.Data());
  std::copy(data.targets.begin(), data.targets.end(), s.m_pTargets.Data());
  s.m_nPatterns = data.patterns;
  s.m_nInputs = data.inputs;
  s.m_nOutputs = 1;
  s.m_bDataLoaded = 1;
}

void CFitRun::HoldOutValidation(const CFitSettings& settings) {
  CGeneralisation& g = m_settings.generalisation;
  g.weightDecay = settings.weightDecay;
  g.patience = settings.patience;
  if (!(settings.weightDecay >= 0.0) || !std::isfinite(settings.weightDecay))
    throw std::invalid_argument("the weight decay must be a finite number of 0 or more");
  if (settings.validationFraction == 0.0) {
    if (settings.patience != 0) throw std::invalid_argument("the patience needs a validation set");
    return;
  }
  CSharedState& s = m_state;
  const std::optional<CPatternSplit> split =
      SplitPatterns(s.m_nPatterns, settings.validationFraction, settings.seed);
  if (!split)
    throw std::invalid_argument(
        "the validation fraction must lie between 0 and 1 and leave patterns for training and "
        "for validation of the " +
        std::to_string(s.m_nPatterns));
  std::optional<CPatternRows> held = HoldOutPatterns(s, *split);
  if (!held) throw CNoMemory(kMsgDataFileTooLarge);
  m_validationInputs = std::move(held->inputs);
  m_validationTargets = std::move(held->targets);
  g.validation = {static_cast<std::uint32_t>(m_validationTargets.size()), s.m_nInputs,
                  m_validationInputs, m_validationTargets};
  g.keep = KeptNetwork::Best;
}

void CFitRun::Initialize(const CFitSettings& settings, const CNetworkValues* initial) {
  CSharedState& s = m_state;
  if (initial) CheckNetworkValues(*initial);
  if (AlgorithmAt(s.m_nAlgorithm).growsNetwork) {
    s.m_nMaxUnits = settings.maxUnits;
    if (initial) {
      // Online Training: the next run keeps the network and adds the extra units.
      if (initial->units == 0) throw std::invalid_argument(kMsgPreTrainedNetworkRequired);
      if (settings.maxUnits == 0) throw std::invalid_argument(kMsgNoExtraUnits);
      InstallNetwork(s, *initial);
      s.m_bOnline = 1;
      m_settings.online = true;
    }
    s.m_bInitialized = 1;
    return;
  }
  s.m_dMomentum = settings.momentum;
  s.m_dLearningConst = settings.learningConst;
  CNetworkSetup& d = s.m_networkSetup;
  if (initial) {
    d.fromFile = 1;
    InstallNetwork(s, *initial);
    m_settings.fromFile = true;
  } else {
    d.rows = {DrawRow(settings.inWeights), DrawRow(settings.outWeights), DrawRow(settings.widths)};
    d.centerMode = settings.centerMode;
    d.units = settings.units;
    if (const char* message = FirstFailedCheck(d, s.m_nPatterns))
      throw std::invalid_argument(message);
    const CCallerScope scope;
    if (!ReplaceNetworkArrays(s, settings.units)) {
      if (!NetworkFits(settings.units, s.m_nInputs, s.m_nOutputs))
        throw std::invalid_argument(scope.LastMessage());
      throw CNoMemory(scope.LastMessage());
    }
    DrawNetwork();
  }
  s.m_bInitialized = 1;
}

void CFitRun::DrawNetwork() {
  CRandom15 random(NthGeneratorSeed(m_nSeed, m_nDraws++));
  quorvane::RandomizeNetwork(m_state, random);
}

void CFitRun::Start() {
  m_state.m_bRunning = 1;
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

void CFitRun::RandomizeNetwork() { DrawNetwork(); }

void CFitRun::StepEnded(const CStepEnd& end, const CDoubleArray& history,
                        const CDoubleArray& errors) {
  m_lastStep = end;
  m_errors = errors.Values();
  m_history = history.Values();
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
