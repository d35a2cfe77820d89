// Validation, patience, the kept network and weight decay in the run driver: growth and trials
// stop where the validation error stopped falling, the network the run ends with is the one of
// the lowest validation error (or of the lowest training error) with exactly the figures
// reported for it, and weight decay adds the right terms and pulls the output weights in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "BitCompare.h"
#include "FakeRunWindow.h"
#include "engine/kernels/Evaluation.h"
#include "engine/kernels/ParamVector.h"
#include "engine/training/StateOperations.h"
#include "engine/training/ValidationWatch.h"
#include "engine/training/WeightDecay.h"
#include "model/NetworkArrays.h"

namespace quorvane {

namespace {

void Fill(COwnedArray& a, const std::vector<double>& v) {
  ASSERT_TRUE(a.Allocate(v.size()));
  std::copy(v.begin(), v.end(), a.Data());
}

// sin(3x) over 21 points of [-1, 1], every other target raised or lowered by `noise`; the
// validation set is the clean curve halfway between the training points.
struct CCurveSets {
  std::vector<double> x, t, vx, vt;
};

CCurveSets NoisyCurve(double noise) {
  CCurveSets sets;
  for (int p = 0; p < 21; ++p) {
    const double x = -1.0 + 0.1 * p;
    sets.x.push_back(x);
    sets.t.push_back(std::sin(3.0 * x) + (p % 2 == 0 ? noise : -noise));
  }
  for (int p = 0; p < 20; ++p) {
    const double x = -0.95 + 0.1 * p;
    sets.vx.push_back(x);
    sets.vt.push_back(std::sin(3.0 * x));
  }
  return sets;
}

// A window over the sets, with the validation set either the clean curve or the training
// patterns themselves (whose validation error then falls with the training error).
class CValidatedWindow : public CFakeRunWindow {
 public:
  CValidatedWindow(const CCurveSets& sets, bool validateOnTraining) : m_sets(sets) {
    s.m_nInputs = 1;
    s.m_nOutputs = 1;
    s.m_nPatterns = static_cast<std::uint32_t>(m_sets.t.size());
    Fill(s.m_pInputs, m_sets.x);
    Fill(s.m_pTargets, m_sets.t);
    const std::vector<double>& vx = validateOnTraining ? m_sets.x : m_sets.vx;
    const std::vector<double>& vt = validateOnTraining ? m_sets.t : m_sets.vt;
    settings.generalisation.validation = {static_cast<std::uint32_t>(vt.size()), 1, vx, vt};
  }

 private:
  CCurveSets m_sets;
};

void GrowUpTo(CFakeRunWindow& w, std::uint32_t maxUnits) {
  w.s.m_nAlgorithm = kErrorCorrection;
  w.s.m_nMaxUnits = maxUnits;
  w.s.m_nIterations = 30;
  w.s.m_dDesiredError = 0.0;
}

// Eight units drawn from fixed values for the Second Order method.
void TrialsOf(CFakeRunWindow& w, std::uint32_t trials, std::uint32_t iterations) {
  w.s.m_nAlgorithm = kSecondOrder;
  w.s.m_nTrials = trials;
  w.s.m_nIterations = iterations;
  w.s.m_dDesiredError = 0.0;
  // Each trial's units are narrower than the last one's.
  w.randomize = [draw = 0](CSharedState& s) mutable {
    ASSERT_TRUE(ReplaceNetworkArrays(s, 8));
    for (std::uint32_t h = 0; h < 8; ++h) {
      s.m_pInWeights[h] = 1.0;
      s.m_pCenters[h] = -0.9 + 0.25 * h;
      s.m_pWidths[h] = 0.3 - 0.1 * (draw % 3);
      s.m_pOutWeights[h + 1] = 0.5;
    }
    s.m_pOutWeights[0] = 0.0;
    ++draw;
  };
}

::testing::AssertionResult Same(double actual, double expected) {
  return SameBits(&actual, &expected, 1);
}

std::size_t LowestAt(const std::vector<double>& values) {
  return static_cast<std::size_t>(std::min_element(values.begin(), values.end()) - values.begin());
}

struct CGrowthCase {
  const char* name;
  bool validateOnTraining;
  std::uint32_t patience;
  KeptNetwork keep;
  std::uint32_t expectedUnits;      // the growth steps done
  std::uint32_t expectedKeptUnits;  // H of the network the run ends with
};

class Growth : public ::testing::TestWithParam<CGrowthCase> {};

// With noise 0.1 the validation error is lowest at 4 units and higher at every later one.
TEST_P(Growth, StopsAfterThePatienceAndEndsWithTheKeptNetwork) {
  const CGrowthCase& c = GetParam();
  CValidatedWindow w(NoisyCurve(0.1), c.validateOnTraining);
  GrowUpTo(w, 10);
  w.settings.generalisation.patience = c.patience;
  w.settings.generalisation.keep = c.keep;
  ASSERT_EQ(w.Run(), 0u);
  ASSERT_EQ(w.stepEnds.size(), c.expectedUnits);
  ASSERT_EQ(w.validationErrors.size(), c.expectedUnits);
  for (std::size_t u = 0; u < w.stepEnds.size(); ++u) {
    ASSERT_TRUE(w.stepEnds[u].validationError.has_value());
    EXPECT_TRUE(Same(*w.stepEnds[u].validationError, w.validationErrors[u]));
    // The validation history of a step runs beside its training history and ends in its figure.
    EXPECT_EQ(w.validationHistories[u].size(), w.s.m_nIterations + 1u);
    EXPECT_TRUE(Same(w.validationHistories[u].back(), w.validationErrors[u]));
  }
  EXPECT_EQ(w.s.m_nUnits, c.expectedKeptUnits);
  if (c.keep == KeptNetwork::Last) {
    EXPECT_TRUE(w.kept.empty()) << "keeping the last network reports none";
    return;
  }
  ASSERT_EQ(w.kept.size(), 1u);
  const CKeptStep& kept = w.kept[0];
  const std::size_t lowest = LowestAt(w.validationErrors);
  EXPECT_EQ(kept.units, lowest + 1);
  EXPECT_EQ(kept.index, lowest);
  EXPECT_TRUE(Same(kept.error, w.summary[lowest]));
  ASSERT_TRUE(kept.validationError.has_value());
  EXPECT_TRUE(Same(*kept.validationError, w.validationErrors[lowest]));
  // The network in the arrays is the kept one: its figures evaluate to the reported ones.
  EXPECT_TRUE(Same(ComputeError(w.s), kept.error));
  EXPECT_TRUE(Same(ComputeError(w.settings.generalisation.validation, NetworkOf(w.s)),
                   *kept.validationError));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Growth,
    ::testing::Values(
        CGrowthCase{"TurnsUpAfterFourUnitsPatienceTwo", false, 2, KeptNetwork::Best, 6, 4},
        CGrowthCase{"TurnsUpAfterFourUnitsPatienceOne", false, 1, KeptNetwork::Best, 5, 4},
        CGrowthCase{"TurnsUpWithoutPatienceGrowsOnAndKeepsFour", false, 0, KeptNetwork::Best, 10,
                    4},
        CGrowthCase{"TurnsUpKeepingTheLastEndsWithTheLast", false, 2, KeptNetwork::Last, 6, 6},
        CGrowthCase{"NeverTurnsUpGrowsToTheBudget", true, 2, KeptNetwork::Best, 10, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Trials, EachEndsThePatienceAfterItsLowestAndTheRunKeepsTheLowestOfAll) {
  CValidatedWindow w(NoisyCurve(0.1), false);
  TrialsOf(w, 3, 200);
  const std::uint32_t patience = 5;
  w.settings.generalisation.patience = patience;
  w.settings.generalisation.keep = KeptNetwork::Best;
  ASSERT_EQ(w.Run(), 0u);
  ASSERT_EQ(w.validationHistories.size(), 3u);
  double lowest = INFINITY;
  std::size_t lowestTrial = 0, lowestIteration = 0;
  for (std::size_t t = 0; t < 3; ++t) {
    const std::vector<double>& v = w.validationHistories[t];
    ASSERT_EQ(v.size(), w.histories[t].size()) << "a validation error beside every error";
    const std::size_t at = LowestAt(v);
    if (w.stepEnds[t].iterations < 200) {
      EXPECT_EQ(v.size(), at + patience + 1)
          << "trial " << t << " ends " << patience << " iterations after its lowest";
    }
    if (v[at] < lowest) {
      lowest = v[at];
      lowestTrial = t;
      lowestIteration = at;
    }
  }
  EXPECT_LT(w.stepEnds[0].iterations, 200u) << "the fixture's first trial is stopped early";
  ASSERT_EQ(w.kept.size(), 1u);
  EXPECT_EQ(w.kept[0].index, lowestTrial);
  EXPECT_EQ(w.kept[0].iteration, lowestIteration);
  EXPECT_TRUE(Same(*w.kept[0].validationError, lowest));
  EXPECT_TRUE(Same(w.kept[0].error, w.histories[lowestTrial][lowestIteration]));
  EXPECT_TRUE(Same(ComputeError(w.s), w.kept[0].error));
}

TEST(Trials, WithoutValidationKeepingTheBestEndsWithTheTrialOfTheLowestFinalError) {
  CFakeRunWindow w;
  const CCurveSets sets = NoisyCurve(0.1);
  w.s.m_nInputs = 1;
  w.s.m_nOutputs = 1;
  w.s.m_nPatterns = 21;
  Fill(w.s.m_pInputs, sets.x);
  Fill(w.s.m_pTargets, sets.t);
  TrialsOf(w, 3, 3);
  w.settings.generalisation.keep = KeptNetwork::Best;
  ASSERT_EQ(w.Run(), 0u);
  ASSERT_EQ(w.summary.size(), 3u);
  const std::size_t best = LowestAt(w.summary);
  EXPECT_NE(best, 2u) << "the fixture's last trial is not its best";
  ASSERT_EQ(w.kept.size(), 1u);
  EXPECT_EQ(w.kept[0].index, best);
  EXPECT_EQ(w.kept[0].iteration, 3u);
  EXPECT_FALSE(w.kept[0].validationError.has_value());
  EXPECT_TRUE(w.validationHistories.empty()) << "no validation report without a set";
  EXPECT_TRUE(Same(ComputeError(w.s), w.summary[best]));
}

// The patience against a sequence of validation errors: without a tolerance every lower error
// restarts the count from the first evaluation on, so an opening plateau spends it; with one,
// the count waits for a fall of that share below the lowest and only such falls restart it.
TEST(Patience, WithAToleranceWaitsForTheFirstRealImprovement) {
  const std::vector<double> plateauThenLearning = {1.0, 1.0, 0.9999, 1.0,    1.0,  1.0,
                                                   0.9, 0.8, 0.799,  0.7995, 0.81, 0.8};
  const struct {
    double tolerance;
    std::vector<double> errors;
    std::size_t spentAt;  // the evaluation whose Consider says the patience is spent; 0: never
  } cases[] = {
      // 0.9999 restarts the count, then three evaluations of 1.0 spend it on the plateau.
      {0.0, plateauThenLearning, 6},
      // Waits for 0.9; 0.799 is no real fall below 0.8, so 0.799, 0.7995 and 0.81 spend it.
      {0.01, plateauThenLearning, 11},
      {0.01, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, 0},
      {0.0, {1.0, std::nan(""), 2.0, 3.0}, 4},
      {0.01, {std::nan(""), 1.0, 0.5, 0.6, 0.7, 0.8}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tolerance);
    CGeneralisation settings;
    settings.patience = 3;
    settings.improvementTolerance = c.tolerance;
    CValidationWatch watch(settings);
    const CSharedState s;
    watch.StartStep(StepKind::Trial, 0, 1, true);
    std::size_t spentAt = 0;
    for (std::size_t i = 0; i < c.errors.size() && spentAt == 0; ++i)
      if (watch.Consider(s, static_cast<std::uint32_t>(i), 0.0, c.errors[i])) spentAt = i + 1;
    EXPECT_EQ(spentAt, c.spentAt);
  }
}

// The watch never keeps a network whose error is not finite: an untrained network whose
// validation error overflowed would otherwise stay the best of the whole run.
TEST(KeptNetwork, IsNeverOneWhoseErrorIsNotFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  const double one = 1.0;
  const struct {
    const char* name;
    bool validates;              // the errors are validation errors shown to Consider, one step
    std::vector<double> errors;  // else final training errors, one trial each
    std::optional<std::uint32_t> keptAt;  // iteration (validation) or trial kept; none: none
  } cases[] = {
      {"validation inf first", true, {inf, 3.0, 2.0, 2.5}, 2},
      {"validation nan and inf", true, {nan, inf, 1.0}, 2},
      {"validation never finite", true, {inf, inf, nan}, std::nullopt},
      {"training inf first", false, {inf, 2.0, 3.0}, 1},
      {"training never finite", false, {inf, nan}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSharedState s;
    s.m_nInputs = 1;
    s.m_nOutputs = 1;
    ASSERT_TRUE(ReplaceNetworkArrays(s, 1));
    CGeneralisation settings;
    settings.keep = KeptNetwork::Best;
    if (c.validates) settings.validation = {1, 1, {&one, 1}, {&one, 1}};
    CValidationWatch watch(settings);
    for (std::uint32_t i = 0; i < c.errors.size(); ++i) {
      if (c.validates) {
        if (i == 0) watch.StartStep(StepKind::Trial, 0, 1, true);
        watch.Consider(s, i, 0.5, c.errors[i]);
      } else {
        watch.StartStep(StepKind::Trial, i, 1, true);
        watch.EndStep(s, 3, c.errors[i], std::nullopt);
      }
    }
    const std::optional<CKeptStep> kept = watch.Restore(s);
    ASSERT_EQ(kept.has_value(), c.keptAt.has_value());
    if (!kept) continue;
    EXPECT_EQ(c.validates ? kept->iteration : kept->index, *c.keptAt);
    EXPECT_TRUE(std::isfinite(c.validates ? *kept->validationError : kept->error));
  }
}

// The decay's gradient and diagonal are those of (P / 2) (E + A sum w^2), the scale of the
// builders' half summed square error, at the unit output weights only.
TEST(WeightDecay, AddsTheDerivativesOfThePenaltyAtTheOutputWeightsOnly) {
  CSharedState s;
  const CCurveSets sets = NoisyCurve(0.1);
  s.m_nInputs = 1;
  s.m_nOutputs = 1;
  s.m_nPatterns = 21;
  Fill(s.m_pInputs, sets.x);
  Fill(s.m_pTargets, sets.t);
  ASSERT_TRUE(ReplaceNetworkArrays(s, 3));
  const double values[3] = {0.7, -1.3, 2.1};
  for (std::uint32_t h = 0; h < 3; ++h) {
    s.m_pInWeights[h] = 1.0;
    s.m_pCenters[h] = -0.5 + 0.5 * h;
    s.m_pWidths[h] = 0.3;
    s.m_pOutWeights[h + 1] = values[h];
  }
  s.m_pOutWeights[0] = 0.25;
  s.m_nAlgorithm = kSecondOrder;
  ASSERT_TRUE(PackParams(s));
  ASSERT_TRUE(BuildQuasiHessian(s));
  const std::vector<double> gradient(s.m_pGradient.Data(), s.m_pGradient.Data() + s.m_nParams);
  const std::size_t m = s.m_nParams;
  const std::vector<double> hessian(s.m_pHessian.Data(), s.m_pHessian.Data() + m * m);
  const double decay = 0.01;
  AddDecayToGradient(s, decay);
  AddDecayToQuasiHessian(s, decay);
  EXPECT_DOUBLE_EQ(DecayPenalty(s, decay), decay * (0.49 + 1.69 + 4.41));
  for (std::size_t i = 0; i < m; ++i) {
    const bool decayed = i >= 1 && i <= 3;
    const double term = decayed ? decay * 21 * values[i - 1] : 0.0;
    EXPECT_NEAR(s.m_pGradient[i] - gradient[i], term, 1e-12) << "position " << i;
    for (std::size_t k = 0; k < m; ++k) {
      const double diagonal = decayed && k == i ? decay * 21 : 0.0;
      EXPECT_DOUBLE_EQ(s.m_pHessian[i * m + k] - hessian[i * m + k], diagonal) << i << ", " << k;
    }
  }
}

struct CDecayCase {
  const char* name;
  int algorithm;
  std::uint32_t iterations;
};

class Decay : public ::testing::TestWithParam<CDecayCase> {};

// Decay pulls the output weights in, while the reported figures stay the plain error of the
// network the run ends with.
TEST_P(Decay, ShrinksTheOutputWeightsAndReportsThePlainError) {
  const CDecayCase& c = GetParam();
  double squares[2] = {0.0, 0.0};
  for (int withDecay = 0; withDecay < 2; ++withDecay) {
    CValidatedWindow w(NoisyCurve(0.1), false);
    w.settings.generalisation.validation = {};
    if (c.algorithm == kErrorCorrection) {
      GrowUpTo(w, 10);
    } else {
      TrialsOf(w, 1, c.iterations);
      w.s.m_nAlgorithm = c.algorithm;
      w.s.m_dLearningConst = 0.01;
      w.s.m_dMomentum = 0.5;
    }
    w.settings.generalisation.weightDecay = withDecay ? 0.05 : 0.0;
    ASSERT_EQ(w.Run(), 0u);
    squares[withDecay] = DecayPenalty(w.s, 1.0);
    EXPECT_TRUE(Same(w.stepEnds.back().error, ComputeError(w.s)));
  }
  EXPECT_LT(squares[1], 0.8 * squares[0]);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, Decay,
                         ::testing::Values(CDecayCase{"SecondOrder", kSecondOrder, 50},
                                           CDecayCase{"ErrorCorrection", kErrorCorrection, 30},
                                           CDecayCase{"FirstOrder", kFirstOrder, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace quorvane
