// The window under load with the worker really running: a thousand start/stop cycles in a row
// over every algorithm, and a hundred windows closed in the middle of a run on one host, whose
// posted updates arrive after the window has gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/training/Algorithms.h"
#include "support/EveryAlgorithm.h"
#include "support/MainWindowSession.h"

namespace quorvane {

namespace {

class RunLoad : public CMainWindowSession {};

TEST_F(RunLoad, AThousandStartStopCyclesLeaveTheWindowReady) {
  Load(xor4);
  const std::vector<double> inputs = Values(dlg.m_pInputs);
  for (int algorithm = 0; IsAlgorithm(algorithm); ++algorithm) {
    SCOPED_TRACE(algorithm);
    Select(algorithm);
    Initialize("2");
    window->Type(IDC_ITERATIONS, "4000000000");  // never ends by itself
    window->Type(IDC_DESIRED_ERROR, "0");
    for (int cycle = 0; cycle < 200; ++cycle) {
      ASSERT_TRUE(window->Click(IDC_START_TRAINING));
      ASSERT_EQ(Text(IDC_START_TRAINING), "Stop Training");
      ASSERT_TRUE(window->Click(IDC_START_TRAINING));
      ASSERT_TRUE(PumpUntil([&] { return Ended(); })) << "cycle " << cycle;
      host.PumpPosted();
      ASSERT_EQ(Text(IDC_START_TRAINING), "Start Training") << "cycle " << cycle;
      ASSERT_FALSE(window->IsEnabled(IDC_VERIFICATION)) << "a stopped run offers no verification";
      ASSERT_TRUE(window->IsEnabled(IDC_INITIALIZATION));
    }
  }
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(Values(dlg.m_pInputs), inputs);
}

TEST_F(RunLoad, AHundredWindowsClosedDuringARunOnOneHost) {
  for (int cycle = 0; cycle < 100; ++cycle) {
    SCOPED_TRACE(cycle);
    auto other = std::make_unique<CQuorvaneDlg>();
    CHeadlessWindow& w = host.Open(*other);
    host.AnswerFileChoice(folder.Write("set.txt", xor4));
    host.ExpectDialog(IDD_DATASET_INFO, [](CHeadlessWindow& info) { info.Click(kIdOk); });
    ASSERT_TRUE(w.Click(IDC_LOAD_DATA));
    const int algorithm = cycle % AlgorithmCount();
    ASSERT_TRUE(w.Select(IDC_ALGORITHM, algorithm));
    const int dialog = AlgorithmAt(algorithm).growsNetwork ? IDD_ERRCOR_INIT : IDD_INITIALIZATION;
    host.ExpectDialog(dialog, [](CHeadlessWindow& init) { init.Click(kIdOk); });
    ASSERT_TRUE(w.Click(IDC_INITIALIZATION));
    w.Type(IDC_ITERATIONS, "4000000000");
    w.Type(IDC_DESIRED_ERROR, "0");
    ASSERT_TRUE(w.Click(IDC_START_TRAINING));
    // Every way of leaving the window, with the worker's updates still waiting. The close box
    // stops the run and releases the arrays at once, after Enter and Escape or without them:
    // those two end nothing. A window object that goes without its close box joins its worker.
    if (cycle % 3 != 2) {
      if (cycle % 3 == 1) {
        w.Type(IDC_NOTE, "closing");  // Enter on the focused start button would only stop
        w.PressEnter();
        w.PressEscape();
        EXPECT_FALSE(w.Ended());
        EXPECT_TRUE(other->m_run.Active());
      }
      w.CloseBox();
      EXPECT_TRUE(w.Ended());
      EXPECT_FALSE(other->m_run.Active());
      EXPECT_TRUE(other->m_pInputs.IsNull()) << "released only after the worker ended";
    }
    other.reset();
    host.PumpPosted();  // what the run posted for the window that is gone
  }
  EXPECT_TRUE(host.Messages().empty());
}

}  // namespace

}  // namespace quorvane
