// Start/Stop Training through the headless host with the worker really running: the messages
// before a run, the controls at run start and at each kind of end, the figures, and closing
// the window during a run.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

#include "engine/kernels/ThreadPool.h"
#include "engine/training/Algorithms.h"
#include "engine/training/StateOperations.h"
#include "resources/ControlIds.h"
#include "support/MainWindowSession.h"

namespace quorvane {

namespace {

// The two-input set is loaded as classification, so the runs sample the map too.
using TrainingCommand = CMainWindowSession;

TEST_F(TrainingCommand, StartNeedsDataAndAnInitialisedNetwork) {
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  Load(xor4, 0);
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  ASSERT_EQ(host.Messages().size(), 2u);
  EXPECT_EQ(host.Messages()[0].text, "Please Load Data");
  EXPECT_EQ(host.Messages()[1].text, "Please Initial Parameters");
  EXPECT_EQ(host.Messages()[1].style, kMsgIconStop);
  EXPECT_FALSE(dlg.m_run.Active());
}

TEST_F(TrainingCommand, ARunThatEndsByItselfReportsAndEnablesVerification) {
  Load(xor4, 0);
  Initialize("4");
  window->Type(IDC_TRIALS, "2");
  window->Type(IDC_DESIRED_ERROR, "0");  // every trial runs all 200 iterations
  const std::vector<std::string> log = window->Control(IDC_INFO_LIST).items;
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  EXPECT_EQ(Text(IDC_START_TRAINING), "Stop Training");
  for (int id : {IDC_LOAD_DATA, IDC_ALGORITHM, IDC_INITIALIZATION, IDC_SAVE_RESULTS,
                 IDC_VERIFICATION, IDC_ONLINE})
    EXPECT_FALSE(window->IsEnabled(id)) << id;
  EXPECT_TRUE(window->IsEnabled(IDC_START_TRAINING));
  ASSERT_TRUE(PumpUntil([&] { return Ended(); }));

  EXPECT_EQ(Text(IDC_START_TRAINING), "Start Training");
  for (int id :
       {IDC_LOAD_DATA, IDC_ALGORITHM, IDC_INITIALIZATION, IDC_SAVE_RESULTS, IDC_VERIFICATION})
    EXPECT_TRUE(window->IsEnabled(id)) << id;
  EXPECT_FALSE(window->IsEnabled(IDC_ONLINE)) << "only an Error Correction run offers it";
  EXPECT_EQ(Text(IDC_CUR_ITERATION), "200");
  EXPECT_EQ(Text(IDC_PARTIAL_ERROR).size(), Text(IDC_PARTIAL_ERROR).find('.') + 13);
  EXPECT_EQ(Text(IDC_PARTIAL_TIME).size(), Text(IDC_PARTIAL_TIME).find('.') + 4);
  EXPECT_EQ(Text(IDC_TOTAL_TIME).size(), Text(IDC_TOTAL_TIME).find('.') + 4);
  EXPECT_EQ(dlg.m_plotSummary.Snapshot().m_aX.GetSize(), 2u) << "one summary point per trial";
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(window->GetTitle(), "Quorvane");
  EXPECT_EQ(window->Control(IDC_INFO_LIST).items, log)
      << "a run that ends by itself adds nothing to the log";
}

TEST_F(TrainingCommand, TrialsSampleTheMapUnlessSamplingIsTurnedOff) {
  for (const bool sample : {true, false, true}) {
    SCOPED_TRACE(sample);
    dlg.m_run.SetMapSampling(sample);
    Load(xor4, 0);  // empties the map's lists
    Initialize("2");
    window->Type(IDC_ITERATIONS, "3");
    RunToTheEnd();
    const CClassMapPlot::CState map = dlg.m_plotClassMap.Snapshot();
    EXPECT_EQ(map.m_aMapOut.IsEmpty(), !sample);
    EXPECT_EQ(map.m_aPatX.GetSize(), 4u) << "the patterns are shown either way";
    EXPECT_TRUE(window->IsEnabled(IDC_VERIFICATION)) << "the run ended by itself";
  }
}

// The system refusing the engine's threads (a process limit) leaves the work to the worker:
// the run ends by itself with the figures of a run on one thread.
TEST_F(TrainingCommand, ARunWhoseEngineThreadsAreRefusedTrainsOnTheWorker) {
  std::string bytes;
  for (int p = 0; p < 5000; ++p)
    bytes += std::to_string(p % 71 / 71.0) + " " + std::to_string(p % 37 / 37.0) + " " +
             std::to_string(p % 2) + "\r\n";
  host.SetTickCount(2011);  // the same network for both runs
  Load(bytes, 1);
  std::string figures[2];
  for (int refused = 0; refused < 2; ++refused) {
    SCOPED_TRACE(refused);
    SetEngineThreads(refused ? 64 : 1);
    RefuseEngineThreadStartsForTesting(refused == 1);
    Initialize("6", [](CHeadlessWindow& w) { w.Click(IDC_INIT_CENTER_RANGE); });
    window->Type(IDC_ITERATIONS, "5");
    window->Type(IDC_DESIRED_ERROR, "0");
    RunToTheEnd();
    RefuseEngineThreadStartsForTesting(false);
    SetEngineThreads(0);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_TRUE(window->IsEnabled(IDC_VERIFICATION)) << "the run ended by itself";
    figures[refused] = Text(IDC_TOTAL_ERROR) + " " + Text(IDC_CUR_ITERATION);
  }
  EXPECT_EQ(figures[1], figures[0]);
}

TEST_F(TrainingCommand, StopTrainingEndsTheRunWithoutVerification) {
  Load(xor4, 0);
  Select(3);  // first order: 100000 iterations, long enough to stop
  EXPECT_EQ(Text(IDC_ITERATIONS), "100000");
  Initialize("2");
  window->Type(IDC_ITERATIONS, "4000000000");
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  ASSERT_TRUE(PumpUntil([&] { return Text(IDC_CUR_ITERATION) != "0"; }));
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));  // Stop Training
  EXPECT_EQ(dlg.m_bCancelKernels.load(), 0) << "a stop waits for the next poll";
  ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
  EXPECT_EQ(Text(IDC_START_TRAINING), "Start Training");
  EXPECT_FALSE(window->IsEnabled(IDC_VERIFICATION));
  for (int id : {IDC_LOAD_DATA, IDC_ALGORITHM, IDC_INITIALIZATION, IDC_SAVE_RESULTS})
    EXPECT_TRUE(window->IsEnabled(id)) << id;
  EXPECT_EQ(dlg.m_plotSummary.Snapshot().m_aX.GetSize(), 0u) << "a stopped trial reports nothing";
}

// A run of each kind, long enough to stop, in a window of its own.
struct CStopCase {
  const char* name;
  int algorithm;
  const char* units;
  const char* title;      // during the run
  const char* stoppedAt;  // in the log line after the stop
};

class TrainingStop : public CMainWindowSession, public ::testing::WithParamInterface<CStopCase> {};

// The clock stands still, so the title shows where the run was when it first told it, and
// no time left.
TEST_P(TrainingStop, TheTitleShowsTheRunAndAStopIsAcknowledgedAndLogged) {
  const CStopCase& c = GetParam();
  host.SetTickCount(7);
  Load(xor4, 0);
  Select(c.algorithm);
  Initialize(c.units);
  window->Type(IDC_TRIALS, "2");
  window->Type(IDC_ITERATIONS, "4000000000");
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  ASSERT_TRUE(PumpUntil([&] { return Text(IDC_CUR_ITERATION) != "0"; }));
  EXPECT_EQ(window->GetTitle(), c.title);

  ASSERT_TRUE(window->Click(IDC_START_TRAINING));  // Stop Training
  EXPECT_EQ(Text(IDC_START_TRAINING), "Stopping...");
  EXPECT_FALSE(window->IsEnabled(IDC_START_TRAINING));
  EXPECT_FALSE(window->Click(IDC_START_TRAINING)) << "no second press while it stops";
  ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
  host.PumpPosted();

  EXPECT_EQ(Text(IDC_START_TRAINING), "Start Training");
  EXPECT_TRUE(window->IsEnabled(IDC_START_TRAINING));
  EXPECT_EQ(window->GetTitle(), "Quorvane");
  EXPECT_FALSE(window->IsEnabled(IDC_VERIFICATION)) << "still a stopped run";
  // The iteration field shows the last iteration, the one the log names.
  const std::string k = Text(IDC_CUR_ITERATION);
  EXPECT_EQ(window->Control(IDC_INFO_LIST).items.back(),
            std::string("Training stopped ") + c.stoppedAt + " after " + k +
                (k == "1" ? " iteration." : " iterations."));
  EXPECT_TRUE(host.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfRun, TrainingStop,
    ::testing::Values(CStopCase{"Trials", 3, "2",
                                "Quorvane - Trial 1 of 2 - Iteration 0 of 4000000000",
                                "in trial 1 of 2"},
                      CStopCase{"GrowthSteps", kErrorCorrection, "3",
                                "Quorvane - RBF Unit 1 of 3 - Iteration 0 of 4000000000",
                                "at RBF unit 1 of 3"}),
    [](const ::testing::TestParamInfo<CStopCase>& info) { return std::string(info.param.name); });

TEST_F(TrainingCommand, ErrorCorrectionGrowsTheNetworkAndOffersOnlineTraining) {
  Load(xor4, 0);
  Select(kErrorCorrection);
  EXPECT_FALSE(window->IsEnabled(IDC_TRIALS));
  EXPECT_FALSE(window->IsEnabled(IDC_MULTIPLE_CURVES));
  EXPECT_EQ(Text(IDC_TOTAL_ERROR_LABEL), "Current Total Error:");
  Initialize("3");
  window->Type(IDC_DESIRED_ERROR, "0");
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
  EXPECT_EQ(dlg.m_nUnits, 3u);
  EXPECT_EQ(Text(IDC_CUR_UNITS), "3");
  EXPECT_TRUE(window->IsEnabled(IDC_ONLINE));
  EXPECT_TRUE(window->IsEnabled(IDC_VERIFICATION));

  Select(0);  // another algorithm takes the online box away again
  EXPECT_FALSE(window->IsEnabled(IDC_ONLINE));
  EXPECT_EQ(dlg.m_bInitialized, 0);
  EXPECT_TRUE(window->IsEnabled(IDC_TRIALS));
  EXPECT_EQ(Text(IDC_TOTAL_ERROR_LABEL), "Current Average Error:");
  EXPECT_EQ(Text(IDC_TOTAL_TIME_LABEL), "Current Average Time(s)");

  // Closing releases every array, the outputs that only this algorithm fills among them.
  ASSERT_FALSE(dlg.m_pOutputs.IsNull());
  window->CloseBox();
  for (const COwnedArray* array :
       {&dlg.m_pInputs, &dlg.m_pTargets, &dlg.m_pInWeights, &dlg.m_pOutWeights, &dlg.m_pWidths,
        &dlg.m_pCenters, &dlg.m_pInWeightsInit, &dlg.m_pOutWeightsInit, &dlg.m_pWidthsInit,
        &dlg.m_pCentersInit, &dlg.m_pOutputs, &dlg.m_pGradient, &dlg.m_pHessian, &dlg.m_pHessianInv,
        &dlg.m_pParams, &dlg.m_pParamsSaved})
    EXPECT_TRUE(array->IsNull());
}

TEST_F(TrainingCommand, ClosingDuringARunStopsAndJoinsTheWorkerFirst) {
  Load(xor4, 0);
  Select(3);
  Initialize("2");
  window->Type(IDC_ITERATIONS, "4000000000");
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  ASSERT_TRUE(PumpUntil([&] { return Text(IDC_CUR_ITERATION) != "0"; }));
  window->CloseBox();
  EXPECT_FALSE(dlg.m_run.Active());
  EXPECT_TRUE(window->Ended());
  EXPECT_TRUE(dlg.m_pInputs.IsNull()) << "released only after the worker ended";
  EXPECT_EQ(dlg.m_bCancelKernels.load(), 0) << "the cancel request ends with the join";
}

TEST_F(TrainingCommand, EnterAndEscapeDuringARunKeepTheWindowAndTheRun) {
  Load(xor4, 0);
  Select(3);
  Initialize("2");
  window->Type(IDC_ITERATIONS, "4000000000");
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  ASSERT_TRUE(PumpUntil([&] { return Text(IDC_CUR_ITERATION) != "0"; }));
  window->Type(IDC_TRIALS, "lots");
  window->PressEnter();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kMsgNotUnsigned});
  EXPECT_FALSE(window->Ended()) << "a field that is no number keeps the window open";
  EXPECT_TRUE(dlg.m_run.Active()) << "and the run going";
  window->Type(IDC_TRIALS, "3");
  window->PressEnter();
  EXPECT_EQ(dlg.m_nTrials.load(), 3u) << "Enter takes the fields";
  window->PressEscape();
  EXPECT_FALSE(window->Ended()) << "Escape, pressed to dismiss a menu, ends nothing";
  EXPECT_TRUE(dlg.m_run.Active());
  EXPECT_FALSE(dlg.m_pInputs.IsNull());
  EXPECT_EQ(host.Messages().size(), 1u);
  window->CloseBox();
  EXPECT_TRUE(window->Ended());
  EXPECT_FALSE(dlg.m_run.Active());
}

// The message names the size that did not fit, which many inputs make as well as many units.
TEST_F(TrainingCommand, ANetworkTooLargeToTrainEndsTheRunWithItsMessage) {
  std::string wide;  // one pattern of 999999 inputs
  for (int i = 0; i < 1000000; ++i) wide += "0.5 ";
  const struct {
    const char* name;
    std::string data;
    const char* units;
    std::string message;
  } cases[] = {
      // 200000 units fit the arrays but give M x M matrices far beyond this machine's memory.
      {"many units", xor4, "200000",
       "Not enough memory to train a network of this size. Try fewer RBF units. It has 800001 "
       "parameters (each unit adds some for every input): three 800001 x 800001 matrices of "
       "5120.0 GB each."},
      {"one unit of many inputs", wide, "1",
       "Not enough memory to train a network of this size. Try fewer RBF units. It has 1000002 "
       "parameters (each unit adds some for every input): three 1000002 x 1000002 matrices of "
       "8000.0 GB each."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.ClearMessages();
    Load(c.data, 0);
    Initialize(c.units, [](CHeadlessWindow& w) { w.Click(IDC_INIT_CENTER_RANGE); });
    RunToTheEnd();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(host.Messages().at(0).style, kMsgIconStop);
    EXPECT_EQ(Text(IDC_START_TRAINING), "Start Training");
    EXPECT_FALSE(window->IsEnabled(IDC_VERIFICATION)) << "a failed run ends as a stopped one";
    EXPECT_TRUE(window->IsEnabled(IDC_INITIALIZATION));
  }
}

// An error that overflows or stops being a number is told once, at the end of the run, with
// the exclamation icon and the first trial or unit where it happened; the run still ends as
// one that ended by itself.
TEST_F(TrainingCommand, AnErrorThatIsNoLongerAFiniteNumberIsToldAtTheEndOfTheRun) {
  const struct {
    const char* name;
    const char* data;
    int algorithm;
    std::function<void(TrainingCommand&)> initialize;
    const char* message;
    bool verifiable;  // the last trial, or the grown network, ends with a finite error
  } cases[] = {
      {"widths that a first order step drives negative in the second trial only",
       "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n", 3,
       [](TrainingCommand& session) {
         session.host.SetGeneratorSeed(11);
         session.Initialize("2", [](CHeadlessWindow& w) {
           w.Type(IDC_INIT_LEARNING_CONST, "0.001");
           w.Click(IDC_INIT_OUTW_RANDOM);
           w.Type(IDC_INIT_OUTW_LOW, "-2");
           w.Type(IDC_INIT_OUTW_HIGH, "2");
           w.Click(IDC_INIT_WIDTH_RANDOM);
           w.Type(IDC_INIT_WIDTH_LOW, "0.1");
           w.Type(IDC_INIT_WIDTH_HIGH, "1");
         });
         session.window->Type(IDC_ITERATIONS, "200");
         session.window->Type(IDC_TRIALS, "3");
       },
       "The training error stopped being a finite number in trial 2.", true},
      {"targets whose squares overflow in a growing network", "1 3e154\r\n2 3e154\r\n",
       kErrorCorrection,
       [](TrainingCommand& session) {
         session.Initialize("2");
         session.window->Type(IDC_ITERATIONS, "3");
       },
       "The training error stopped being a finite number at RBF unit 1.", false},
  };
  // One user, one run after the other in the same window.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.ClearMessages();
    Select(c.algorithm);
    Load(c.data);
    c.initialize(*this);
    window->Type(IDC_DESIRED_ERROR, "0");
    RunToTheEnd();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, c.message);
    EXPECT_EQ(host.Messages()[0].caption, "Error");
    EXPECT_EQ(host.Messages()[0].style, kMsgIconExclamation);
    EXPECT_EQ(Text(IDC_START_TRAINING), "Start Training");
    // The run ended by itself; its network can be verified when its error is a number.
    EXPECT_EQ(window->IsEnabled(IDC_VERIFICATION), c.verifiable);
    EXPECT_EQ(std::isfinite(ComputeError(dlg)), c.verifiable);
  }
}

TEST_F(TrainingCommand, ClosingDuringALargeNetworksKernelsEndsTheRunCleanly) {
  std::string bytes;
  for (int p = 0; p < 3000; ++p) {
    for (int n = 0; n < 10; ++n) bytes += std::to_string((p * 7 + n * 13) % 100 / 100.0) + " ";
    bytes += std::to_string(p % 2) + "\r\n";
  }
  Load(bytes);
  Initialize("200");  // M = 2401: one iteration's kernels take seconds
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well inside the first build
  const auto before = std::chrono::steady_clock::now();
  window->CloseBox();
  const auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_FALSE(dlg.m_run.Active());
  EXPECT_TRUE(window->Ended());
  EXPECT_EQ(dlg.m_bCancelKernels.load(), 0) << "the next run starts uncancelled";
  std::printf("closing waited %.0f ms for the worker\n",
              std::chrono::duration<double, std::milli>(waited).count());
}

}  // namespace

}  // namespace quorvane
