// Start/Stop Training through the headless host with the worker really running: the messages
// before a run, the controls at run start and at each kind of end, the figures, and closing
// the window during a run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/Algorithms.h"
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

TEST_F(TrainingCommand, ANetworkTooLargeToTrainEndsTheRunWithItsMessage) {
  Load(xor4, 0);
  // 200000 units fit the arrays but give M x M matrices far beyond this machine's memory.
  Initialize("200000", [](CHeadlessWindow& w) { w.Click(IDC_INIT_CENTER_RANGE); });
  RunToTheEnd();
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"Not enough memory to train a network of this size. Try fewer "
                                     "RBF units."});
  EXPECT_EQ(Text(IDC_START_TRAINING), "Start Training");
  EXPECT_FALSE(window->IsEnabled(IDC_VERIFICATION)) << "a failed run ends as a stopped one";
  EXPECT_TRUE(window->IsEnabled(IDC_INITIALIZATION));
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
