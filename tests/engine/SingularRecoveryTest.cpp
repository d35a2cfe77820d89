// Recovery from singular damped matrices: the step raises mu and decomposes again, a trial that
// stays singular is dropped and never kept, and only a run that dropped every trial fails.
// Without the setting a singular matrix ends the run, and with it nothing else changes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "BitCompare.h"
#include "FakeRunWindow.h"
#include "engine/kernels/LUSolve.h"
#include "engine/training/SecondOrderStep.h"
#include "engine/training/StateOperations.h"
#include "engine/training/ValidationWatch.h"
#include "support/EveryAlgorithm.h"

namespace quorvane {

namespace {

void Fill(COwnedArray& a, const std::vector<double>& v) {
  ASSERT_TRUE(a.Allocate(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) a[i] = v[i];
}

void SetData(CSharedState& s, const std::vector<double>& inputs,
             const std::vector<double>& targets) {
  s.m_nInputs = 1;
  s.m_nOutputs = 1;
  s.m_nPatterns = static_cast<std::uint32_t>(targets.size());
  Fill(s.m_pInputs, inputs);
  Fill(s.m_pTargets, targets);
}

// One unit on one input, its initial copies too so that result blocks can be written.
void SetUnit(CSharedState& s, const std::vector<double>& outWeights, double width, double center) {
  s.m_nUnits = 1;
  for (COwnedArray* a : {&s.m_pInWeights, &s.m_pInWeightsInit}) Fill(*a, {1.0});
  for (COwnedArray* a : {&s.m_pOutWeights, &s.m_pOutWeightsInit}) Fill(*a, outWeights);
  for (COwnedArray* a : {&s.m_pWidths, &s.m_pWidthsInit}) Fill(*a, {width});
  for (COwnedArray* a : {&s.m_pCenters, &s.m_pCentersInit}) Fill(*a, {center});
}

// A bias-only network over three patterns whose mean target is 5, packed for the Second Order
// method, with the step prepared as a trial prepares it.
void BiasOnly(CSharedState& s, CSecondOrderStep& step, CDoubleArray& history) {
  SetData(s, {0, 1, 2}, {4, 5, 6});
  s.m_nUnits = 0;
  Fill(s.m_pOutWeights, {0.0});
  s.m_nAlgorithm = kSecondOrder;
  ASSERT_TRUE(PackParams(s));
  step.Prepare(s);
  history.Add(ComputeError(s));
  history.Add(0.0);
}

double Error(CSharedState& s) { return ComputeError(s); }

// Q = -0.01 cancels the first mu exactly; g = -0.45 makes the step from mu = 0.1 land on 5.
bool CancelledByFirstMu(CSharedState& s) {
  if (!BuildQuasiHessian(s)) return false;
  s.m_pHessian[0] = -0.01;
  s.m_pGradient[0] = -0.45;
  return true;
}

// A quasi-Hessian that is no number stays singular whatever mu is added.
bool NoNumber(CSharedState& s) {
  if (!BuildQuasiHessian(s)) return false;
  s.m_pHessian[0] = std::numeric_limits<double>::quiet_NaN();
  s.m_pGradient[0] = -0.45;
  return true;
}

TEST(SingularStep, WithoutRecoveryTheSingularMatrixEndsTheIteration) {
  CSharedState s;
  CSecondOrderStep step(&CancelledByFirstMu, &Error);
  CDoubleArray history;
  BiasOnly(s, step, history);
  EXPECT_THROW(step.Iterate(s, history, 1), CSingularMatrixError);
}

TEST(SingularStep, RecoveringRaisesMuTenfoldAndTakesTheStepOfTheRegularMatrix) {
  CSharedState s;
  CSecondOrderStep step(&CancelledByFirstMu, &Error);
  step.SetSingularRecovery(true);
  CDoubleArray history;
  BiasOnly(s, step, history);
  step.Iterate(s, history, 1);
  // p = 0 - (-0.45) / (-0.01 + 0.1): the optimum, accepted, after which mu falls tenfold.
  EXPECT_NEAR(s.m_pOutWeights[0], 5.0, 1e-12);
  EXPECT_NEAR(history[1], 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(step.Mu(), 0.01, 1e-15);
}

TEST(SingularStep, AMatrixThatStaysSingularIsThrownWithTheIterationsStartBack) {
  CSharedState s;
  CSecondOrderStep step(&NoNumber, &Error);
  step.SetSingularRecovery(true);
  CDoubleArray history;
  BiasOnly(s, step, history);
  EXPECT_THROW(step.Iterate(s, history, 1), CSingularMatrixError);
  EXPECT_EQ(s.m_pOutWeights[0], 0.0);
  EXPECT_EQ(s.m_pParams[0], 0.0);
}

// The watch over trials that may be dropped: each trial's network is told apart by its bias,
// the trial's index.
TEST(SingularWatch, ADroppedTrialIsNeverKeptAndLastKeepsTheBestOfTheOthersAfterADrop) {
  struct Trial {
    double error;
    std::optional<double> validation;
    bool dropped;
  };
  struct Case {
    const char* name;
    KeptNetwork keep;
    std::vector<Trial> trials;
    std::optional<std::uint32_t> kept;
  };
  const Case cases[] = {
      {"best by validation, the better one dropped",
       KeptNetwork::Best,
       {{0.5, 0.4, false}, {0.2, 0.1, true}},
       0},
      {"best by validation, none dropped",
       KeptNetwork::Best,
       {{0.5, 0.4, false}, {0.2, 0.1, false}},
       1},
      {"best by error, the better one dropped",
       KeptNetwork::Best,
       {{0.5, {}, false}, {0.2, {}, true}, {0.6, {}, false}},
       0},
      {"last, none dropped", KeptNetwork::Last, {{0.3, {}, false}, {0.5, {}, false}}, {}},
      {"last after a drop: the lowest error, not the last trial",
       KeptNetwork::Last,
       {{0.3, {}, false}, {0.5, {}, false}, {0.1, {}, true}},
       0},
      {"last after a drop with validation: the lowest validation error",
       KeptNetwork::Last,
       {{0.1, 0.6, false}, {0.5, 0.2, false}, {0.0, 0.0, true}},
       1},
      {"every trial dropped", KeptNetwork::Best, {{0.1, {}, true}, {0.2, {}, true}}, {}},
  };
  const std::vector<double> vx = {0.0}, vt = {0.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGeneralisation g;
    g.keep = c.keep;
    if (c.trials.front().validation) g.validation = {1, 1, vx, vt};
    CValidationWatch watch(g);
    watch.FollowDrops();
    CSharedState s;
    s.m_nInputs = 1;
    s.m_nOutputs = 1;
    for (std::uint32_t t = 0; t < c.trials.size(); ++t) {
      const Trial& trial = c.trials[t];
      SetUnit(s, {double(t), 1.0}, 1.0, 0.0);
      watch.StartStep(StepKind::Trial, t, 1, true);
      watch.Consider(s, 2, trial.error, trial.validation);
      if (trial.dropped) watch.DropStep();
      watch.EndStep(s, 2, trial.error, trial.validation);
    }
    SetUnit(s, {-1.0, 1.0}, 1.0, 0.0);
    const std::optional<CKeptStep> kept = watch.Restore(s);
    ASSERT_EQ(kept.has_value(), c.kept.has_value());
    if (!kept) continue;
    EXPECT_EQ(kept->index, *c.kept);
    EXPECT_EQ(kept->error, c.trials[*c.kept].error);
    EXPECT_EQ(kept->validationError, c.trials[*c.kept].validation);
    EXPECT_EQ(s.m_pOutWeights[0], double(*c.kept)) << "the kept trial's network is back";
  }
}

// Two patterns; a zero width on the pattern at its center gives 0 / 0, so the quasi-Hessian
// has rows that are no number and the LU decomposition finds them singular whatever mu is.
enum Net : char { kNear = 'n', kFar = 'f', kSingular = 's' };

void Draw(CSharedState& s, char net) {
  switch (net) {
    case kNear:  // close to the targets already
      SetUnit(s, {0.0, 1.0}, 1.0, 2.0);
      break;
    case kFar:
      SetUnit(s, {4.0, -3.0}, 1.0, 1.5);
      break;
    default:
      SetUnit(s, {0.0, 1.0}, 0.0, 1.0);
      break;
  }
}

class SingularRun : public ::testing::Test {
 protected:
  // Trials drawn in the order of `nets`, one iteration each.
  void Start(CFakeRunWindow& w, const std::string& nets, bool recover, KeptNetwork keep) {
    SetData(w.s, {1, 2}, {0, 1});
    w.s.m_nAlgorithm = kSecondOrder;
    w.s.m_nTrials = static_cast<std::uint32_t>(nets.size());
    w.s.m_nIterations = 1;
    w.s.m_dDesiredError = 0.0;
    w.settings.recoverSingular = recover;
    w.settings.generalisation.keep = keep;
    w.randomize = [&w, nets](CSharedState& s) { Draw(s, nets[w.starts.size()]); };
  }

  static std::vector<std::uint32_t> Dropped(const CFakeRunWindow& w) {
    std::vector<std::uint32_t> dropped;
    for (const CStepEnd& end : w.stepEnds)
      if (end.dropped) dropped.push_back(end.index);
    return dropped;
  }
};

TEST_F(SingularRun, WithoutRecoveryTheFirstSingularTrialEndsTheRun) {
  CFakeRunWindow w;
  Start(w, "nsf", false, KeptNetwork::Last);
  EXPECT_EQ(w.Run(), 1u);
  EXPECT_EQ(w.ends, std::vector<RunEnd>{RunEnd::Stopped});
  EXPECT_EQ(w.failures, std::vector<RunFailure>{RunFailure::SingularMatrix});
  ASSERT_EQ(w.stepEnds.size(), 1u) << "nothing reported for the trial that failed";
  EXPECT_FALSE(w.stepEnds[0].dropped);
  EXPECT_EQ(w.starts.size(), 2u) << "no trial after it";
  EXPECT_TRUE(w.kept.empty());
}

TEST_F(SingularRun, RecoveringDropsTheSingularTrialsAndEndsWithTheBestOfTheOthers) {
  struct Case {
    const char* nets;
    KeptNetwork keep;
    std::vector<std::uint32_t> dropped;
    std::uint32_t kept;
  };
  const Case cases[] = {
      {"nsf", KeptNetwork::Last, {1}, 0},  // the last trial is not the best
      {"fns", KeptNetwork::Last, {2}, 1},  // the last trial dropped
      {"nfs", KeptNetwork::Best, {2}, 0},
      {"sfssn", KeptNetwork::Best, {0, 2, 3}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nets);
    CFakeRunWindow w;
    Start(w, c.nets, true, c.keep);
    EXPECT_EQ(w.Run(), 0u);
    EXPECT_EQ(w.ends, std::vector<RunEnd>{RunEnd::Normal});
    EXPECT_EQ(w.failures, std::vector<RunFailure>{RunFailure::None});
    const std::size_t trials = std::string(c.nets).size();
    ASSERT_EQ(w.stepEnds.size(), trials) << "every trial ends, dropped or not";
    EXPECT_EQ(w.blocks.size(), trials);
    EXPECT_EQ(Dropped(w), c.dropped);

    double sum = 0.0;
    double count = 0.0;
    for (std::uint32_t t = 0; t < trials; ++t) {
      const CStepEnd& end = w.stepEnds[t];
      if (end.dropped) {
        // It ends where it began: the first iteration met the matrix.
        EXPECT_EQ(end.iterations, 0u);
        EXPECT_EQ(w.histories[t].size(), 1u);
        if (count == 0.0) {
          EXPECT_TRUE(std::isnan(end.runError)) << "its own error, while alone";
        }
      } else {
        EXPECT_EQ(end.iterations, 1u);
        if (t != c.kept) {
          EXPECT_GT(end.error, w.stepEnds[c.kept].error);
        }
        sum += end.error;
        ++count;
      }
      if (count != 0.0) {
        EXPECT_DOUBLE_EQ(end.runError, sum / count) << "trial " << t;
      }
    }
    ASSERT_EQ(w.kept.size(), 1u);
    EXPECT_EQ(w.kept[0].index, c.kept);
    EXPECT_EQ(w.kept[0].error, w.stepEnds[c.kept].error);
    EXPECT_EQ(w.Network(), w.networks[c.kept]) << "the state holds the kept trial's network";
  }
}

TEST_F(SingularRun, RecoveringFailsOnlyWhenEveryTrialWasDropped) {
  CFakeRunWindow w;
  Start(w, "sss", true, KeptNetwork::Best);
  EXPECT_EQ(w.Run(), 1u);
  EXPECT_EQ(w.ends, std::vector<RunEnd>{RunEnd::Stopped});
  EXPECT_EQ(w.failures, std::vector<RunFailure>{RunFailure::SingularMatrix});
  EXPECT_EQ(Dropped(w), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_TRUE(w.kept.empty());
  EXPECT_EQ(w.s.m_bRunning.load(), 0);
}

TEST_F(SingularRun, ErrorCorrectionFailsWhenItsFirstUnitStaysSingular) {
  CFakeRunWindow w;
  // An input that is no number makes every unit's row of the quasi-Hessian none either.
  SetData(w.s, {std::numeric_limits<double>::quiet_NaN(), 2}, {1, 0});
  w.s.m_nAlgorithm = kErrorCorrection;
  w.s.m_nMaxUnits = 2;
  w.s.m_nIterations = 2;
  w.s.m_dDesiredError = 0.0;
  w.settings.recoverSingular = true;
  EXPECT_EQ(w.Run(), 1u);
  EXPECT_EQ(w.failures, std::vector<RunFailure>{RunFailure::SingularMatrix});
  ASSERT_EQ(w.stepEnds.size(), 1u) << "growth ends at the unit that stayed singular";
  EXPECT_TRUE(w.stepEnds[0].dropped);
  EXPECT_TRUE(w.kept.empty());
}

// Without a singular matrix the setting changes no bit of any algorithm's run.
class RecoveryOff : public ::testing::TestWithParam<int> {};

TEST_P(RecoveryOff, AndOnTrainTheSameBitsWithoutASingularMatrix) {
  CFakeRunWindow runs[2];
  for (int on = 0; on < 2; ++on) {
    CFakeRunWindow& w = runs[on];
    SetData(w.s, {0, 0.5, 1, 1.5, 2}, {0, 0.5, 1, 0.5, 0});
    w.s.m_nAlgorithm = GetParam();
    w.s.m_nTrials = 3;
    w.s.m_nMaxUnits = 3;
    w.s.m_nIterations = 5;
    w.s.m_dDesiredError = 0.0;
    w.s.m_dLearningConst = 0.05;
    w.settings.recoverSingular = on == 1;
    w.randomize = [&w](CSharedState& s) {
      SetUnit(s, {0.1, 0.5 + 0.25 * double(w.starts.size())}, 1.0, 1.0);
    };
    EXPECT_EQ(w.Run(), 0u);
  }
  const CFakeRunWindow& off = runs[0];
  const CFakeRunWindow& on = runs[1];
  ASSERT_EQ(on.histories.size(), off.histories.size());
  for (std::size_t i = 0; i < off.histories.size(); ++i) {
    ASSERT_EQ(on.histories[i].size(), off.histories[i].size());
    EXPECT_TRUE(SameBits(on.histories[i].data(), off.histories[i].data(), off.histories[i].size()));
  }
  ASSERT_EQ(on.stepEnds.size(), off.stepEnds.size());
  for (std::size_t i = 0; i < off.stepEnds.size(); ++i) {
    EXPECT_FALSE(on.stepEnds[i].dropped);
    EXPECT_TRUE(SameBits(&on.stepEnds[i].runError, &off.stepEnds[i].runError, 1));
  }
  const std::vector<double> a = on.Network(), b = off.Network();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(SameBits(a.data(), b.data(), a.size()));
  EXPECT_TRUE(on.kept.empty()) << "keeping the last network, as without the setting";
}

INSTANTIATE_TEST_SUITE_P(EveryAlgorithm, RecoveryOff, ::testing::Range(0, AlgorithmCount()),
                         ScriptNameOf);

}  // namespace

}  // namespace quorvane
