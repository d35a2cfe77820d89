/*
 * Carries a setup into the shared state step by step: the data set is copied in, a share of it may
 * move to the session's own validation vectors, and the network is read, drawn or taken as it
 * stands. The algorithm has to be chosen first, because Initialize and SetRunFields branch on the
 * state's m_nAlgorithm. The data set comes before the hold-out, and both before Initialize, whose
 * check looks at the patterns then left. RunSettings reads flags that Initialize sets, so it is
 * asked for afterwards.
 */
#include "session/TrainingSession.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "engine/training/Algorithms.h"
#include "model/NetworkArrays.h"
#include "model/ParameterFile.h"
#include "model/PatternSplit.h"
#include "platform/ErrorMessages.h"
#include "platform/SystemServices.h"
#include "resources/MessageTexts.h"
#include "results/NetworkFile.h"
#include "session/AlgorithmChoice.h"

namespace quorvane {

CTrainingSession::CTrainingSession(CSharedState& state, CRunWindow& run,
                                   const CTrainingSetup& setup)
    : m_state(state), m_run(run), m_setup(setup) {}

void CTrainingSession::SelectAlgorithm() { quorvane::SelectAlgorithm(m_state, m_setup.algorithm); }

namespace {

DataSetOutcome CheckWeights(std::span<const double> weights, std::uint32_t patterns) {
  if (weights.empty()) return DataSetOutcome::Taken;
  if (weights.size() != patterns) return DataSetOutcome::WeightCount;
  if (!std::all_of(weights.begin(), weights.end(),
                   [](double w) { return std::isfinite(w) && w >= 0.0; }))
    return DataSetOutcome::WeightValue;
  // Summed in pattern order, as the error's divisor is.
  double sum = 0.0;
  for (const double w : weights) sum += w;
  // Finite weights can still overflow together: two of 1e308 sum to infinity. Weights that are all
  // 0 end here as well, since they would leave a divisor of 0.
  if (!(sum > 0.0) || !std::isfinite(sum)) return DataSetOutcome::WeightSum;
  return DataSetOutcome::Taken;
}

}  // namespace

DataSetOutcome CTrainingSession::TakeDataSet(const CDataView& data) {
  const DataSetOutcome checked = CheckWeights(data.weights, data.patterns);
  if (checked != DataSetOutcome::Taken) return checked;
  CSharedState& s = m_state;
  // Without weights the run takes the unweighted kernels, not weights of 1.
  s.m_pWeights.Release();
  // Allocating may already have replaced the earlier data set's arrays, so a failure of any one
  // releases all three and clears the loaded flag rather than leave a mixture of two data sets.
  if (!s.m_pInputs.Allocate(data.x.size()) || !s.m_pTargets.Allocate(data.targets.size()) ||
      (!data.weights.empty() && !s.m_pWeights.Allocate(data.weights.size()))) {
    s.m_pInputs.Release();
    s.m_pTargets.Release();
    s.m_pWeights.Release();
    s.m_bDataLoaded = 0;
    ShowError(kMsgDataFileTooLarge);
    return DataSetOutcome::NoMemory;
  }
  std::copy(data.x.begin(), data.x.end(), s.m_pInputs.Data());
  std::copy(data.targets.begin(), data.targets.end(), s.m_pTargets.Data());
  std::copy(data.weights.begin(), data.weights.end(), s.m_pWeights.Data());
  s.m_nPatterns = data.patterns;
  s.m_nInputs = data.inputs;
  s.m_nOutputs = 1;
  s.m_bDataLoaded = 1;
  return DataSetOutcome::Taken;
}

HoldOutOutcome CTrainingSession::HoldOutValidation() {
  const double fraction = m_setup.generalisation.validationFraction;
  if (fraction == 0.0) return HoldOutOutcome::Held;
  CSharedState& s = m_state;
  // Without a seed the share is drawn as the window draws its networks, from the tick count.
  const std::uint32_t seed = m_setup.seed ? *m_setup.seed : SystemTickCount();
  // Drawn from the patterns now in the state, so the data set must have been taken before. Nothing
  // comes back when the fraction leaves one side empty.
  std::optional<CPatternSplit> split = SplitPatterns(s.m_nPatterns, fraction, seed);
  // Patterns of weight 0 train nothing: a split must leave one that does.
  if (split && !s.m_pWeights.IsNull() &&
      std::none_of(split->training.begin(), split->training.end(),
                   [&](std::uint32_t p) { return s.m_pWeights[p] != 0.0; }))
    split.reset();
  if (!split) return HoldOutOutcome::CannotSplit;
  std::optional<CPatternRows> held = HoldOutPatterns(s, *split);
  if (!held) return HoldOutOutcome::NoMemory;
  // The validation error stays the plain average over the held-out patterns: their weights
  // leave the data set with them and go no further.
  TakeValidationSet(std::move(held->inputs), std::move(held->targets));
  return HoldOutOutcome::Held;
}

void CTrainingSession::TakeValidationSet(std::vector<double> inputs, std::vector<double> targets) {
  m_validationInputs = std::move(inputs);
  m_validationTargets = std::move(targets);
}

CGeneralisation CTrainingSession::Generalisation() const {
  const CGeneralisationSetup& setup = m_setup.generalisation;
  CGeneralisation g;
  if (!m_validationTargets.empty())
    g.validation = {static_cast<std::uint32_t>(m_validationTargets.size()), m_state.m_nInputs,
                    m_validationInputs, m_validationTargets};
  g.patience = setup.patience;
  // A keepBest that was set wins. Left unset, the choice follows Validates(), which is asked only
  // after the validation set has been filled in above.
  g.keep = setup.keepBest.value_or(g.Validates()) ? KeptNetwork::Best : KeptNetwork::Last;
  g.weightDecay = setup.weightDecay;
  g.improvementTolerance = setup.improvementTolerance;
  return g;
}

bool CTrainingSession::Initialize(bool networkGiven) {
  CSharedState& s = m_state;
  // Cleared first, so each return of false below leaves the state uninitialized; only the end of
  // the method sets the flag again.
  s.m_bInitialized = 0;
  if (AlgorithmAt(s.m_nAlgorithm).growsNetwork) {
    s.m_nMaxUnits = m_setup.maxUnits;
    if (networkGiven) {
      // Online Training: the next run keeps the trained network and adds the extra units.
      if (s.m_nUnits == 0) {
        ShowError(kMsgPreTrainedNetworkRequired);
        return false;
      }
      if (m_setup.maxUnits == 0) {
        ShowError(kMsgNoExtraUnits);
        return false;
      }
      s.m_bOnline = 1;
    }
  } else {
    s.m_dLearningConst = m_setup.learningConst;
    s.m_dMomentum = m_setup.momentum;
    s.m_networkSetup = m_setup.network;
    if (networkGiven) {
      // Set after the setup was copied over the state's, which would otherwise undo it.
      // RunSettings later passes the flag on to the run.
      s.m_networkSetup.fromFile = 1;
    } else {
      if (!s.m_networkSetup.fromFile) {
        if (const char* message = FirstFailedCheck(s.m_networkSetup, s.m_nPatterns)) {
          ShowError(message);
          return false;
        }
      }
      if (!MakeGradientNetwork(s, m_run)) return false;
    }
  }
  s.m_bInitialized = 1;
  return true;
}

void CTrainingSession::SetRunFields() {
  CSharedState& s = m_state;
  // Without a number in the setup, the iterations already in the state stay.
  if (m_setup.iterations) s.m_nIterations = *m_setup.iterations;
  s.m_dDesiredError = m_setup.desiredError;
  if (AlgorithmAt(s.m_nAlgorithm).window.trials) s.m_nTrials = m_setup.trials;
}

CRunSettings CTrainingSession::RunSettings() const {
  return {m_state.m_bOnline != 0, m_state.m_networkSetup.fromFile != 0, Generalisation(),
          m_setup.recoverSingular};
}

int CTrainingSession::SaveNetwork(const std::string& path) const {
  const CSharedState& s = m_state;
  if (s.m_nUnits == 0) return kNoUnitsToSave;
  // Widened before multiplying: 70000 units of 70000 inputs make 4900000000, more than 32 bits
  // hold.
  const std::size_t perUnit = std::size_t{s.m_nUnits} * s.m_nInputs;
  return WriteNetworkFile({{s.m_pInWeights.Data(), perUnit},
                           {s.m_pOutWeights.Data(), s.m_nUnits + std::size_t{1}},
                           {s.m_pCenters.Data(), perUnit},
                           {s.m_pWidths.Data(), s.m_nUnits}},
                          path);
}

bool MakeGradientNetwork(CSharedState& state, CRunWindow& run) {
  if (state.m_networkSetup.fromFile) {
    const ParameterFileOutcome outcome = ReadParameterFile(state);
    // A refused file leaves the network in place, and with it the flag that describes it.
    if (outcome == ParameterFileOutcome::Cancelled || outcome == ParameterFileOutcome::CannotOpen)
      state.m_bInitialized = 0;
    return outcome == ParameterFileOutcome::Read;
  }
  // A network too large to hold ends the command as a Cancel would.
  if (!ReplaceNetworkArrays(state, state.m_networkSetup.units)) {
    state.m_bInitialized = 0;
    return false;
  }
  // The arrays must have their new size before the run window draws values into them.
  run.RandomizeNetwork();
  return true;
}

}  // namespace quorvane
