// The five workers really train: tests that fail on a wrong sign, a wrong factor or a broken
// acceptance rule, and the run driver's reports, stop path and failures.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "BitCompare.h"
#include "FakeRunWindow.h"
#include "RandomNetwork.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/CurveModes.h"
#include "engine/training/NetworkGrowth.h"
#include "engine/training/RunDriver.h"
#include "engine/training/SecondOrderStep.h"
#include "engine/training/StateOperations.h"
#include "support/EveryAlgorithm.h"
#include "support/FakeCgroupTree.h"

namespace quorvane {

namespace {

void Fill(COwnedArray& a, const std::vector<double>& v) {
  ASSERT_TRUE(a.Allocate(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) a[i] = v[i];
}

void SetData(CSharedState& s, std::uint32_t n, const std::vector<double>& inputs,
             const std::vector<double>& targets) {
  s.m_nInputs = n;
  s.m_nOutputs = 1;
  s.m_nPatterns = static_cast<std::uint32_t>(targets.size());
  Fill(s.m_pInputs, inputs);
  Fill(s.m_pTargets, targets);
}

// H units, every value given; the initial copies too, so result blocks can be written.
void SetNetwork(CSharedState& s, std::uint32_t h, const std::vector<double>& inWeights,
                const std::vector<double>& outWeights, const std::vector<double>& widths,
                const std::vector<double>& centers) {
  s.m_nUnits = h;
  Fill(s.m_pInWeights, inWeights);
  Fill(s.m_pOutWeights, outWeights);
  Fill(s.m_pWidths, widths);
  Fill(s.m_pCenters, centers);
  Fill(s.m_pInWeightsInit, inWeights);
  Fill(s.m_pOutWeightsInit, outWeights);
  Fill(s.m_pWidthsInit, widths);
  Fill(s.m_pCentersInit, centers);
}

const std::vector<double> kXorInputs = {0, 0, 0, 1, 1, 0, 1, 1};
const std::vector<double> kXorTargets = {0, 1, 1, 0};

// Four units on the four XOR corners with unit weights and widths.
void XorNetwork(CSharedState& s) {
  SetNetwork(s, 4, std::vector<double>(8, 1.0), {0.1, 0.5, 0.5, 0.5, 0.5},
             std::vector<double>(4, 1.0), {0.1, 0.1, 0.1, 0.9, 0.9, 0.1, 0.9, 0.9});
}

class Training : public ::testing::Test {
 protected:
  CFakeRunWindow w;
};

TEST_F(Training, SecondOrderSolvesXorBeforeTheIterationBudget) {
  SetData(w.s, 2, kXorInputs, kXorTargets);
  w.randomize = XorNetwork;
  w.s.m_nIterations = 200;
  w.s.m_dDesiredError = 0.0001;
  EXPECT_EQ(w.Run(), 0u);
  ASSERT_EQ(w.ends, std::vector<RunEnd>{RunEnd::Normal});
  ASSERT_EQ(w.histories.size(), 1u);
  const std::vector<double>& h = w.histories[0];
  EXPECT_LT(h.back(), 0.0001);
  EXPECT_LT(h.size(), 201u) << "the desired error ended the trial early";
  EXPECT_EQ(w.s.m_bRunning.load(), 0);
  EXPECT_EQ(w.failures, std::vector<RunFailure>{RunFailure::None});
  EXPECT_EQ(w.summary, std::vector<double>{h.back()});
  ASSERT_EQ(w.stepEnds.size(), 1u);
  EXPECT_EQ(w.stepEnds[0].iterations, h.size() - 1);
  EXPECT_EQ(w.stepEnds[0].runError, h.back()) << "the average of one trial";
}

TEST_F(Training, MuFallsTenfoldOnAcceptedStepsAndRisesToTenThousandAfterSixRejections) {
  // A bias-only network: each damped step moves the bias towards the mean target.
  SetData(w.s, 1, {0, 1, 2}, {4, 5, 6});
  SetNetwork(w.s, 0, {}, {0.0}, {}, {});
  w.s.m_nAlgorithm = 0;
  ASSERT_TRUE(PackParams(w.s));
  CSecondOrderStep step(&BuildQuasiHessian, [](CSharedState& s) { return ComputeError(s); });
  step.Prepare(w.s);
  CDoubleArray history;
  history.Add(ComputeError(w.s));
  for (std::size_t k = 1; k <= 3; ++k) {
    history.Add(0);
    step.Iterate(w.s, history, k);
    EXPECT_LT(history[k], history[k - 1]);
  }
  EXPECT_NEAR(step.Mu(), 1e-5, 1e-18);

  // At the optimum no step can lower the error: all six attempts are rejected.
  SetNetwork(w.s, 0, {}, {5.0}, {}, {});
  ASSERT_TRUE(PackParams(w.s));
  step.Prepare(w.s);
  history.RemoveAll();
  history.Add(ComputeError(w.s));
  history.Add(0);
  step.Iterate(w.s, history, 1);
  EXPECT_NEAR(step.Mu(), 10000.0, 1e-9);
  EXPECT_GE(history[1], history[0]);
}

TEST_F(Training, FirstOrderWithASmallStepLowersTheErrorEveryIteration) {
  SetData(w.s, 2, kXorInputs, kXorTargets);
  w.randomize = XorNetwork;
  w.s.m_nAlgorithm = 3;
  w.s.m_nIterations = 300;
  w.s.m_dDesiredError = 0.0;
  w.s.m_dLearningConst = 0.01;
  w.s.m_dMomentum = 0.0;
  EXPECT_EQ(w.Run(), 0u);
  const std::vector<double>& h = w.histories.at(0);
  ASSERT_EQ(h.size(), 301u);
  for (std::size_t k = 1; k < h.size(); ++k) ASSERT_LT(h[k], h[k - 1]) << "iteration " << k;

  // With a momentum of 1 the gradient has no share and the changes start at 0: nothing moves.
  CFakeRunWindow still;
  SetData(still.s, 2, kXorInputs, kXorTargets);
  still.randomize = XorNetwork;
  still.s.m_nAlgorithm = 3;
  still.s.m_nIterations = 5;
  still.s.m_dDesiredError = 0.0;
  still.s.m_dMomentum = 1.0;
  EXPECT_EQ(still.Run(), 0u);
  EXPECT_EQ(still.histories.at(0), std::vector<double>(6, still.histories.at(0).front()));
}

TEST_F(Training, OnlyTheImprovedMethodsMoveInputWeights) {
  const struct {
    int algorithm;
    bool moves;
  } cases[] = {{kSecondOrder, false},
               {kImprovedSecondOrder, true},
               {kErrorCorrection, false},
               {kFirstOrder, false},
               {kImprovedFirstOrder, true}};
  ASSERT_TRUE(HasCaseForEveryAlgorithm(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.algorithm);
    CFakeRunWindow run;
    SetData(run.s, 2, kXorInputs, kXorTargets);
    run.randomize = XorNetwork;
    run.s.m_nAlgorithm = c.algorithm;
    run.s.m_nIterations = 5;
    run.s.m_dDesiredError = 0.0;
    run.s.m_dLearningConst = 0.1;
    EXPECT_EQ(run.Run(), 0u);
    bool moved = false;
    for (std::size_t i = 0; i < 8; ++i) moved |= run.s.m_pInWeights[i] != 1.0;
    EXPECT_EQ(moved, c.moves);
    EXPECT_LT(run.histories.at(0).back(), run.histories.at(0).front());
  }
}

TEST_F(Training, ErrorCorrectionFitsSincWithinTenUnits) {
  std::vector<double> x, t;
  for (int i = 0; i < 50; ++i) {
    const double v = -5.0 + 10.0 * i / 49.0;
    x.push_back(v);
    t.push_back(v == 0.0 ? 1.0 : std::sin(v) / v);
  }
  SetData(w.s, 1, x, t);
  w.s.m_nAlgorithm = 2;
  w.s.m_nMaxUnits = 10;
  w.s.m_nIterations = 200;
  w.s.m_dDesiredError = 0.001;
  EXPECT_EQ(w.Run(), 0u);
  EXPECT_LE(w.s.m_nUnits, 10u);
  ASSERT_FALSE(w.summary.empty());
  EXPECT_LT(w.summary.back(), 0.001);
  EXPECT_EQ(w.summary.size(), w.s.m_nUnits) << "one summary point per added unit";
  EXPECT_EQ(w.historyModes.back(), 2);
  ASSERT_FALSE(w.starts.empty());
  EXPECT_EQ(w.starts.front().units, 1u) << "each growth step starts with its unit added";
  EXPECT_EQ(w.stepEnds.back().runError, w.summary.back()) << "the step's own error, no average";
}

TEST_F(Training, GrowthCentresUnitsOnTheWorstPatternLowestIndexFirst) {
  SetData(w.s, 1, {10, 20, 30, 40}, {0.5, -3, 3, 1});
  ASSERT_TRUE(ClearNetwork(w.s));
  EXPECT_EQ(w.s.m_pOutWeights.Size(), 1u);
  EXPECT_EQ(w.s.m_pOutWeights[0], 1.0);
  EXPECT_EQ(FindMaxErrorPattern(w.s), 1u) << "outputs start at 0: the largest |t|, first of equals";
  ASSERT_TRUE(AddUnit(w.s));
  ASSERT_TRUE(AddUnit(w.s));
  EXPECT_EQ(w.s.m_nUnits, 2u);
  EXPECT_EQ(w.s.m_pCenters[0], 20.0);
  EXPECT_EQ(w.s.m_pCenters[1], 20.0) << "nothing was evaluated in between";
  EXPECT_EQ(w.s.m_pOutWeights.Size(), 3u);
  EXPECT_EQ(w.s.m_pWidths[1], 1.0);
  EXPECT_EQ(w.s.m_pInWeights[1], 1.0);
}

TEST_F(Training, ZeroIterationsAndZeroTrials) {
  SetData(w.s, 2, kXorInputs, kXorTargets);
  w.randomize = XorNetwork;
  w.s.m_nIterations = 0;
  w.s.m_nTrials = 2;
  EXPECT_EQ(w.Run(), 0u);
  ASSERT_EQ(w.histories.size(), 2u);
  EXPECT_EQ(w.histories[0].size(), 1u) << "a one-point curve of the initial error";
  EXPECT_EQ(w.summaryScales, (std::vector<std::uint32_t>{1, 1}));

  CFakeRunWindow none;
  SetData(none.s, 2, kXorInputs, kXorTargets);
  none.s.m_nTrials = 0;
  EXPECT_EQ(none.Run(), 0u);
  EXPECT_TRUE(none.histories.empty());
  EXPECT_EQ(none.ends, std::vector<RunEnd>{RunEnd::Normal});
}

// The curve mode, read again after every trial or growth step, says where its history goes:
// One Curve replaces the plot's curve, Multiple Curves adds one (a growth step then draws none),
// and a mode outside the table draws nothing.
TEST_F(Training, TheCurveModeAfterEachStepPlacesItsHistory) {
  using P = CurvePlacement;
  struct Case {
    const char* name;
    int algorithm;
    int mode;
    std::vector<P> placed;
  };
  const Case cases[] = {
      {"trials, one curve", kSecondOrder, kOneCurve, {P::Replace, P::Replace}},
      {"trials, multiple curves", kFirstOrder, kMultipleCurves, {P::Append, P::Append}},
      {"trials, no such mode", kSecondOrder, 2, {P::None, P::None}},
      {"growth, one curve", kErrorCorrection, kOneCurve, {P::Replace, P::Replace}},
      {"growth, multiple curves", kErrorCorrection, kMultipleCurves, {P::None, P::None}},
      {"growth, no such mode", kErrorCorrection, -1, {P::None, P::None}},
  };
  auto placements = [](const CFakeRunWindow& run) {
    std::vector<P> placed;
    for (const CStepEnd& end : run.stepEnds) placed.push_back(end.curve);
    return placed;
  };
  for (const Case& c : cases) {
    CFakeRunWindow run;
    SetData(run.s, 2, kXorInputs, kXorTargets);
    run.randomize = XorNetwork;
    run.s.m_nAlgorithm = c.algorithm;
    run.s.m_nTrials = 2;
    run.s.m_nMaxUnits = 2;
    run.s.m_nIterations = 2;
    run.s.m_dDesiredError = 0.0;
    run.s.m_nCurveMode = c.mode;
    EXPECT_EQ(run.Run(), 0u) << c.name;
    EXPECT_EQ(placements(run), c.placed) << c.name;
  }

  // Switched back to One Curve during the second trial: its history becomes the only curve.
  SetData(w.s, 2, kXorInputs, kXorTargets);
  w.randomize = XorNetwork;
  w.s.m_nTrials = 3;
  w.s.m_nIterations = 2;
  w.s.m_dDesiredError = 0.0;
  w.s.m_nCurveMode = kMultipleCurves;
  w.onProgress = [this](CSharedState& s, std::uint32_t) {
    if (w.starts.size() == 2) s.m_nCurveMode = kOneCurve;
  };
  EXPECT_EQ(w.Run(), 0u);
  EXPECT_EQ(placements(w), (std::vector<P>{P::Append, P::Replace, P::Replace}));
}

TEST_F(Training, TrialsFromAParameterFileContinueWhereTheLastEnded) {
  SetData(w.s, 2, kXorInputs, kXorTargets);
  XorNetwork(w.s);
  w.settings.fromFile = true;
  w.randomize = [](CSharedState&) { FAIL() << "a network from a file is never re-drawn"; };
  w.s.m_nTrials = 3;
  w.s.m_nIterations = 2;
  w.s.m_dDesiredError = 0.0;
  EXPECT_EQ(w.Run(), 0u);
  ASSERT_EQ(w.histories.size(), 3u);
  EXPECT_EQ(w.histories[1].front(), w.histories[0].back());
  EXPECT_EQ(w.histories[2].front(), w.histories[1].back());
}

TEST_F(Training, AStopRequestEndsTheRunAtTheNextPollReportingNothing) {
  SetData(w.s, 2, kXorInputs, kXorTargets);
  w.randomize = XorNetwork;
  w.s.m_nIterations = 50;
  w.s.m_dDesiredError = 0.0;
  w.s.m_bRunning = 0;  // asked to stop before the first poll
  EXPECT_EQ(SecondOrderThread(w), 1u);
  EXPECT_EQ(w.ends, std::vector<RunEnd>{RunEnd::Stopped});
  EXPECT_TRUE(w.histories.empty());
  EXPECT_TRUE(w.summary.empty());
  EXPECT_TRUE(w.stepEnds.empty());
  EXPECT_TRUE(w.blocks.empty());
}

// Closing the window sets the cancel flag while a kernel runs: the next kernel throws and the
// run ends as a stop does, with nothing reported for the interrupted trial or growth step and
// no message.
class CancelledRun : public Training, public ::testing::WithParamInterface<int> {};

TEST_P(CancelledRun, EndsStoppedWithoutAMessage) {
  SetData(w.s, 2, kXorInputs, kXorTargets);
  w.randomize = XorNetwork;
  w.s.m_nAlgorithm = GetParam();
  w.s.m_nMaxUnits = 4;
  w.s.m_nIterations = 50;
  w.s.m_dDesiredError = 0.0;
  w.onProgress = [](CSharedState& s, std::uint32_t k) {
    if (k == 2) s.m_bCancelKernels = 1;
  };
  EXPECT_EQ(w.Run(), 1u);
  EXPECT_EQ(w.progressIterations, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(w.failures, std::vector<RunFailure>{RunFailure::None});
  EXPECT_EQ(w.ends, std::vector<RunEnd>{RunEnd::Stopped});
  EXPECT_EQ(w.s.m_bRunning.load(), 0);
  EXPECT_TRUE(w.histories.empty());
  EXPECT_TRUE(w.summary.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryAlgorithm, CancelledRun, ::testing::Range(0, AlgorithmCount()),
                         ScriptNameOf);

// Whole runs on 1, 2 and 7 threads, and on as many as the system would start of 64 when it
// refuses every new one: more patterns than one block of rows and than one chunk of the
// evaluation, so every kernel shares out its work; the error histories and the trained
// network must have the same bits (bitwise comparisons).
class ThreadCountRun : public ::testing::TestWithParam<int> {
 protected:
  struct CResult {
    std::vector<std::vector<double>> histories;
    std::vector<double> outWeights, widths, centers, inWeights;
  };

  static CResult Train(int algorithm, unsigned threads, bool refuseStarts = false) {
    SetEngineThreads(threads);
    RefuseEngineThreadStartsForTesting(refuseStarts);
    CFakeRunWindow w;
    FillRandomNetwork(w.s, 9000, 2, 5, 77);
    for (std::uint32_t p = 0; p < w.s.m_nPatterns; ++p) {
      const double x = w.s.m_pInputs[2 * p], y = w.s.m_pInputs[2 * p + 1];
      w.s.m_pTargets[p] = std::sin(3 * x) * std::cos(2 * y);
    }
    w.s.m_nAlgorithm = algorithm;
    w.s.m_nIterations = 4;
    w.s.m_nMaxUnits = 3;
    w.s.m_dDesiredError = 0.0;
    EXPECT_EQ(w.Run(), 0u);
    RefuseEngineThreadStartsForTesting(false);
    SetEngineThreads(0);
    auto values = [](const COwnedArray& a) {
      return std::vector<double>(a.Data(), a.Data() + a.Size());
    };
    return {w.histories, values(w.s.m_pOutWeights), values(w.s.m_pWidths), values(w.s.m_pCenters),
            values(w.s.m_pInWeights)};
  }
};

TEST_P(ThreadCountRun, GivesTheSameBitsOnAnyNumberOfThreads) {
  const CResult one = Train(GetParam(), 1);
  ASSERT_FALSE(one.histories.empty());
  for (unsigned threads : {2u, 7u, 64u}) {
    const CResult many = Train(GetParam(), threads, threads == 64);
    ASSERT_EQ(many.histories.size(), one.histories.size()) << threads << " threads";
    for (std::size_t i = 0; i < one.histories.size(); ++i) {
      ASSERT_EQ(many.histories[i].size(), one.histories[i].size());
      EXPECT_TRUE(
          SameBits(many.histories[i].data(), one.histories[i].data(), one.histories[i].size()))
          << "curve " << i << ", " << threads << " threads";
    }
    for (auto [a, b] :
         {std::pair{&many.outWeights, &one.outWeights}, std::pair{&many.widths, &one.widths},
          std::pair{&many.centers, &one.centers}, std::pair{&many.inWeights, &one.inWeights}}) {
      ASSERT_EQ(a->size(), b->size());
      EXPECT_TRUE(SameBits(a->data(), b->data(), a->size())) << threads << " threads";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryAlgorithm, ThreadCountRun, ::testing::Range(0, AlgorithmCount()),
                         ScriptNameOf);

// A step too small for the pool to pay runs every loop on the training thread; a step with
// many patterns, or few patterns and many parameters, shares them out.
TEST(StepThreads, SmallStepsKeepTheirLoopsOnTheTrainingThread) {
  class CLoopWatch : public CTrainingStep {
   public:
    std::vector<bool> serial;
    void Prepare(CSharedState&) override { serial.push_back(LoopsAreSerial()); }
    double Evaluate(CSharedState&) override { return 1.0; }
    void Iterate(CSharedState&, CDoubleArray& history, std::size_t k) override {
      serial.push_back(LoopsAreSerial());
      history[k] = 1.0;
    }
    void Finish() override {}
  };
  const struct {
    std::uint32_t patterns, units;
    bool serial;
  } cases[] = {
      {100, 5, true},                      // M = 21
      {999, 20, true},                     // M = 81: 6.6 million
      {1000, 5, false}, {300, 70, false},  // M = 281: 23.7 million
      {300, 60, true},                     // M = 241: 17.4 million
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patterns);
    CFakeRunWindow w;
    FillRandomNetwork(w.s, c.patterns, 2, c.units, 5);
    w.s.m_nAlgorithm = kSecondOrder;
    w.s.m_nIterations = 2;
    w.s.m_dDesiredError = 0.0;
    CLoopWatch step;
    w.s.m_bRunning = 1;
    EXPECT_EQ(RunTrials(w, step), 0u);
    EXPECT_EQ(step.serial, std::vector<bool>(3, c.serial));
    EXPECT_FALSE(LoopsAreSerial()) << "the scope ends with the step";
  }
}

TEST_F(Training, ASingularMatrixEndsTheRunWithItsMessage) {
  // A zero width on a pattern at its center gives 0 / 0: NaN rows in the quasi-Hessian.
  SetData(w.s, 1, {1, 2}, {0, 1});
  w.randomize = [](CSharedState& s) { SetNetwork(s, 1, {1}, {0, 1}, {0}, {1}); };
  EXPECT_EQ(w.Run(), 1u);
  EXPECT_EQ(w.failures, std::vector<RunFailure>{RunFailure::SingularMatrix});
  EXPECT_EQ(w.ends, std::vector<RunEnd>{RunEnd::Stopped});
  EXPECT_EQ(w.s.m_bRunning.load(), 0);
}

TEST_F(Training, AResultsBlockPerTrialOrUnitOrARunThatCannotStartTrainsNothing) {
  SetData(w.s, 2, kXorInputs, kXorTargets);
  w.randomize = XorNetwork;
  w.s.m_nTrials = 2;
  w.s.m_nIterations = 3;
  w.s.m_dDesiredError = 0.0;
  EXPECT_EQ(w.Run(), 0u);
  ASSERT_EQ(w.blocks.size(), 2u);
  for (const CResultBlock& block : w.blocks) {
    EXPECT_EQ(block.iterations, 3u);
    EXPECT_EQ(block.units, 4u);
    EXPECT_TRUE(block.withInitialConditions) << "a trial reports the network it started from";
  }
  EXPECT_EQ(w.blocks[1].error, w.summary[1]);

  CFakeRunWindow growing;
  SetData(growing.s, 2, kXorInputs, kXorTargets);
  growing.s.m_nAlgorithm = kErrorCorrection;
  growing.s.m_nMaxUnits = 2;
  growing.s.m_nIterations = 1;
  growing.s.m_dDesiredError = 0.0;
  EXPECT_EQ(growing.Run(), 0u);
  ASSERT_EQ(growing.blocks.size(), 2u);
  EXPECT_EQ(growing.blocks[1].units, 2u);
  EXPECT_FALSE(growing.blocks[1].withInitialConditions);

  for (int algorithm : {kSecondOrder, kErrorCorrection}) {
    CFakeRunWindow failing;
    SetData(failing.s, 2, kXorInputs, kXorTargets);
    failing.s.m_nAlgorithm = algorithm;
    failing.randomize = XorNetwork;
    failing.canStart = false;
    EXPECT_EQ(failing.Run(), 1u);
    EXPECT_EQ(failing.ends, std::vector<RunEnd>{RunEnd::NoResultFile});
    EXPECT_EQ(failing.s.m_bRunning.load(), 0);
    EXPECT_TRUE(failing.starts.empty());
    EXPECT_TRUE(failing.progressIterations.empty());
  }
}

// A block the window could not write (a full disk) ends the run as a stop does, right after
// the step whose block it was: no further trial or unit, no message of the run's own.
TEST_F(Training, ABlockThatCouldNotBeWrittenEndsTheRunAfterItsStep) {
  for (int algorithm : {kSecondOrder, kErrorCorrection}) {
    SCOPED_TRACE(algorithm);
    CFakeRunWindow run;
    SetData(run.s, 2, kXorInputs, kXorTargets);
    run.s.m_nAlgorithm = algorithm;
    run.randomize = XorNetwork;
    run.s.m_nTrials = 4;
    run.s.m_nMaxUnits = 4;
    run.s.m_nIterations = 2;
    run.s.m_dDesiredError = 0.0;
    run.blockWritten = {true, false};
    EXPECT_EQ(run.Run(), 1u);
    EXPECT_EQ(run.blocks.size(), 2u);
    EXPECT_EQ(run.stepEnds.size(), 2u);
    EXPECT_EQ(run.starts.size(), 2u) << "no step after the failed block";
    EXPECT_EQ(run.ends, std::vector<RunEnd>{RunEnd::Stopped});
    EXPECT_EQ(run.failures, std::vector<RunFailure>{RunFailure::None});
    EXPECT_EQ(run.s.m_bRunning.load(), 0);
  }
}

TEST_F(Training, AnImpossibleUnitBudgetEndsWithAMessage) {
  SetData(w.s, 2, kXorInputs, kXorTargets);
  // 200000 units give M x M matrices far beyond this machine's memory.
  w.randomize = [](CSharedState& s) {
    const std::uint32_t h = 200000;
    SetNetwork(s, h, std::vector<double>(2 * h, 1.0), std::vector<double>(h + 1, 0.1),
               std::vector<double>(h, 1.0), std::vector<double>(2 * h, 0.5));
  };
  EXPECT_EQ(w.Run(), 1u);
  EXPECT_EQ(w.failures, std::vector<RunFailure>{RunFailure::OutOfMemory});
  EXPECT_EQ(w.ends, std::vector<RunEnd>{RunEnd::Stopped});
  // H + 1 output weights, H widths and H x N centers: the order of the matrices that did not fit.
  ASSERT_EQ(w.details.size(), 1u);
  EXPECT_EQ(w.details[0].matrixOrder, 200001u + 200000u + 400000u);
}

// Under a cgroup limit far below half the machine's memory, a network whose matrices, or whose
// first-order work (about 1000 x M doubles), the limit cannot hold ends the run with the memory
// message before anything is touched; one that fits trains as always.
TEST_F(Training, ACgroupLimitRefusesWhatItCannotHoldAndLetsTheRestTrain) {
  const CFakeCgroupTree tree("0::/job\n", kCgroup2Mount,
                             {{"sys/fs/cgroup/job/memory.max", "64000000\n"}});
  tree.Use();
  const struct {
    int algorithm;
    std::uint32_t units;
    RunFailure failure;
    std::uint64_t matrixOrder;  // 0: the message without the matrices' size
  } cases[] = {
      {kSecondOrder, 500, RunFailure::OutOfMemory, 4 * 500 + 1},  // 3 x 96 MB
      {kImprovedSecondOrder, 400, RunFailure::OutOfMemory, 6 * 400 + 1},
      {kFirstOrder, 2500, RunFailure::OutOfMemory, 0},  // 83 MB of work
      {kImprovedFirstOrder, 2000, RunFailure::OutOfMemory, 0},
      {kSecondOrder, 4, RunFailure::None, 0},
      {kFirstOrder, 4, RunFailure::None, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.algorithm) + ", " + std::to_string(c.units) + " units");
    CFakeRunWindow run;
    SetData(run.s, 2, kXorInputs, kXorTargets);
    run.s.m_nAlgorithm = c.algorithm;
    run.s.m_nIterations = 1;
    run.randomize = [h = c.units](CSharedState& s) {
      SetNetwork(s, h, std::vector<double>(2 * h, 1.0), std::vector<double>(h + 1, 0.1),
                 std::vector<double>(h, 1.0), std::vector<double>(2 * h, 0.5));
    };
    EXPECT_EQ(run.Run(), c.failure == RunFailure::None ? 0u : 1u);
    EXPECT_EQ(run.failures, std::vector<RunFailure>{c.failure});
    ASSERT_EQ(run.details.size(), 1u);
    EXPECT_EQ(run.details[0].matrixOrder, c.matrixOrder);
    EXPECT_EQ(run.stepEnds.size(), c.failure == RunFailure::None ? 1u : 0u);
  }
}

}  // namespace

}  // namespace quorvane
