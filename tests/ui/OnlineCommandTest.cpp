// Online Training through the headless host after a real Error Correction run: appending new
// data, the refusals that leave the data set and uncheck the box, and how the next run keeps
// the trained units, ends and stops.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "support/TempFolder.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// Patterns of two inputs and a class: rows of "x1 x2 t".
std::string Patterns(int count, double x2) {
  // Builds a grid ten wide: x1 is p % 10, x2 grows by one after every ten rows, and the class
  // alternates like a chessboard. For Patterns(20, 50.0) the last row, p = 19, has x1 = 9, x2 = 50
  // + 1 = 51 and class (9 + 1) % 2 = 0.
  std::string text;
  for (int p = 0; p < count; ++p)
    text += std::to_string(p % 10) + " " + std::to_string(x2 + p / 10) + " " +
            std::to_string((p % 10 + p / 10) % 2) + "\r\n";
  return text;
}

// Runs real training behind the headless window. TrainedNetwork brings the dialog to the state
// online training needs, CheckOnline ticks the box and answers its dialog, and RunToTheEnd trains
// and waits.
class OnlineCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetExecutableFolder(folder.Path());
    window = &host.Open(dlg);
  }
  void Load(const std::string& bytes) {
    host.AnswerFileChoice(folder.Write("set.txt", bytes));
    host.ExpectDialog(IDD_DATASET_INFO, [](CHeadlessWindow& w) {
      w.Click(IDC_INFO_CLASSIFICATION);
      w.Click(kIdOk);
    });
    ASSERT_TRUE(window->Click(IDC_LOAD_DATA));
    ASSERT_EQ(dlg.m_bDataLoaded, 1);
  }
  void InitializeErrorCorrection(const std::string& units) {
    // units is captured by value, so the handler owns its text when the click below runs it.
    host.ExpectDialog(IDD_ERRCOR_INIT, [units](CHeadlessWindow& w) {
      w.Type(IDC_ERRCOR_MAX_UNITS, units);
      w.Click(kIdOk);
    });
    ASSERT_TRUE(window->Click(IDC_INITIALIZATION));
  }
  // Delivers posted messages and then asks done(), so the condition sees their effects. It sleeps
  // a millisecond between tries and returns false after 60 seconds, which makes a run that hangs a
  // failed test and not an endless one.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      host.PumpPosted();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void RunToTheEnd() {
    ASSERT_TRUE(window->Click(IDC_START_TRAINING));
    // The click only starts the run; it is over when m_run is no longer active.
    ASSERT_TRUE(PumpUntil([&] { return !dlg.m_run.Active(); }));
  }
  // 100 patterns, then an Error Correction run that grows units units in 5 iterations each.
  void TrainedNetwork(const std::string& units = "2") {
    Load(Patterns(100, 0.0));
    // The order matters: a load and a selection both clear the initialisation, and a selection
    // also rewrites the iterations. The algorithm therefore comes before
    // InitializeErrorCorrection, and the 5 iterations are typed after it.
    ASSERT_TRUE(window->Select(IDC_ALGORITHM, 2));
    InitializeErrorCorrection(units);
    window->Type(IDC_ITERATIONS, "5");
    // A target of zero keeps the run from ending early on its error, so it grows the requested
    // units.
    window->Type(IDC_DESIRED_ERROR, "0");
    RunToTheEnd();
    // The box is enabled even after a run that added no unit, so being enabled does not mean there
    // is a network to continue.
    ASSERT_TRUE(window->IsEnabled(IDC_ONLINE));
    // Copies of the data set as trained, against which the tests compare what online training does
    // to it.
    oldInputs = Values(dlg.m_pInputs);
    oldTargets = Values(dlg.m_pTargets);
  }
  // Checks the box and fills in the dialog.
  void CheckOnline(const std::string& extra, const std::optional<std::string>& newData) {
    host.ExpectDialog(IDD_ONLINE_TRAINING, [this, extra, newData](CHeadlessWindow& w) {
      EXPECT_EQ(w.GetText(IDC_ONLINE_CURRENT_UNITS), std::to_string(dlg.m_nUnits));
      EXPECT_EQ(w.FocusId(), IDC_ONLINE_EXTRA_UNITS) << "not on the read-only count";
      w.Type(IDC_ONLINE_EXTRA_UNITS, extra);
      if (newData) {
        // Queued inside the handler, just before the click that opens the file choice.
        host.AnswerFileChoice(*newData);
        w.Click(IDC_ONLINE_BROWSE);
        EXPECT_EQ(w.GetText(IDC_ONLINE_NEW_DATA), *newData);
        EXPECT_EQ(w.GetText(IDC_ONLINE_EXTRA_UNITS), extra) << "browsing keeps the number";
      }
      w.Click(kIdOk);
    });
    ASSERT_TRUE(window->Click(IDC_ONLINE));
  }
  // Returns a copy, so the values stay comparable after the dialog has changed or enlarged its own
  // array.
  static std::vector<double> Values(const COwnedArray& a) {
    return std::vector<double>(a.Data(), a.Data() + a.Size());
  }
  // These three commands would replace the data set, the algorithm or the initialisation, so they
  // are locked and released together.
  void ExpectDataCommandsEnabled(bool enabled) {
    for (int id : {IDC_LOAD_DATA, IDC_ALGORITHM, IDC_INITIALIZATION})
      EXPECT_EQ(window->IsEnabled(id), enabled) << id;
  }
  // The member and the check box have to agree after every path, including the refused and
  // cancelled ones.
  void ExpectOnline(int on) {
    EXPECT_EQ(dlg.m_bOnline, on);
    EXPECT_EQ(window->GetCheck(IDC_ONLINE), on);
  }

  CHeadlessHost host;
  CTempFolder folder;
  CQuorvaneDlg dlg;
  CHeadlessWindow* window = nullptr;
  std::vector<double> oldInputs;
  std::vector<double> oldTargets;
};

TEST_F(OnlineCommand, NewDataIsAppendedAfterTheOldPatternsAndUncheckingKeepsIt) {
  TrainedNetwork();
  const std::string newData = Patterns(20, 50.0);
  CheckOnline("3", folder.Write("new.txt", newData));
  EXPECT_TRUE(host.Messages().empty());
  ExpectOnline(1);
  // With online training the member holds the number of extra units, 3, and no longer the limit of
  // 2 from the first run.
  EXPECT_EQ(dlg.m_nMaxUnits, 3u);
  EXPECT_EQ(dlg.m_nUnits, 2u) << "the network is untouched";
  ASSERT_EQ(dlg.m_nPatterns, 120u);
  // The expected arrays are the old values followed by the new ones: 200 + 40 inputs and 100 + 20
  // targets. New rows go to the end, so the old patterns keep their index.
  std::vector<double> inputs = oldInputs;
  std::vector<double> targets = oldTargets;
  for (int p = 0; p < 20; ++p) {
    inputs.push_back(p % 10);
    // p / 10 is an integer division, so the second input is 50.0 for the first ten rows and 51.0
    // for the rest.
    inputs.push_back(50.0 + p / 10);
    targets.push_back((p % 10 + p / 10) % 2);
  }
  EXPECT_EQ(Values(dlg.m_pInputs), inputs);
  EXPECT_EQ(Values(dlg.m_pTargets), targets);
  EXPECT_EQ(dlg.m_pOutputs.Size(), 120u);
  {
    const CClassMapPlot::CState map = dlg.m_plotClassMap.Snapshot();
    ASSERT_EQ(map.m_aPatY.GetSize(), 120u);
    // Index 119 is row 19 of the new file, whose second input is 50 + 19 / 10 = 51.
    EXPECT_EQ(map.m_aPatY[119], 51.0) << "the map's points in pattern order";
    EXPECT_EQ(map.m_aPatClass.Values(), targets);
  }
  ExpectDataCommandsEnabled(false);

  // The second click unchecks the box without showing a dialog. It releases the commands but does
  // not take the 20 patterns out again.
  ASSERT_TRUE(window->Click(IDC_ONLINE));
  ExpectOnline(0);
  EXPECT_EQ(dlg.m_nPatterns, 120u);
  EXPECT_EQ(Values(dlg.m_pInputs), inputs);
  ExpectDataCommandsEnabled(true);
}

TEST_F(OnlineCommand, RefusedNewDataLeavesTheDataSetAndUnchecksTheBox) {
  TrainedNetwork();
  // The old rows hold three numbers, and every new line must hold three as well. Two cases start
  // with a good line, so a check of the first line alone would let them through.
  const struct {
    const char* name;
    std::optional<std::string> content;  // nullopt: the file does not exist
    const char* message;
  } cases[] = {
      {"two numbers a line", "1 2\r\n3 4\r\n", "New Data Does Not Match Old Data!"},
      {"a later line too short", "1 2 1\r\n3 4\r\n5 6 0\r\n", "New Data Does Not Match Old Data!"},
      {"a later line too long", "1 2 1\r\n3 4 0 7\r\n", "New Data Does Not Match Old Data!"},
      {"an empty file", "", "New Data Does Not Match Old Data!"},
      {"a missing file", std::nullopt, "New Data File Open Failed!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.ClearMessages();
    const std::string path =
        c.content ? folder.Write("bad.txt", *c.content) : folder.Path() + "/missing.txt";
    CheckOnline("4", path);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, c.message);
    EXPECT_EQ(host.Messages()[0].style, kMsgIconStop);
    ExpectOnline(0);
    EXPECT_EQ(dlg.m_nPatterns, 100u);
    // The good line ahead of a bad one leaves no trace either: the arrays are compared value by
    // value with the copies taken after training.
    EXPECT_EQ(Values(dlg.m_pInputs), oldInputs);
    EXPECT_EQ(Values(dlg.m_pTargets), oldTargets);
    EXPECT_EQ(dlg.m_nMaxUnits, 4u) << "the extra number is taken before the file is read";
    ExpectDataCommandsEnabled(true);
  }
}

TEST_F(OnlineCommand, WithoutNewDataTheNextRunKeepsTheUnitsAndThenNeedsAnInitialisation) {
  TrainedNetwork();
  // Two units with two inputs each make four input weights.
  const std::vector<double> trainedInWeights = Values(dlg.m_pInWeights);
  CheckOnline("3", std::nullopt);
  ExpectOnline(1);
  EXPECT_EQ(dlg.m_nPatterns, 100u);
  RunToTheEnd();
  EXPECT_EQ(dlg.m_nUnits, 5u) << "two trained units and three extra";
  // The first four weights must be bit for bit those of the first run, so the old units stay at
  // the front and the extra ones follow.
  EXPECT_EQ(std::vector<double>(dlg.m_pInWeights.Data(), dlg.m_pInWeights.Data() + 4),
            trainedInWeights);
  // A run that ends by itself unchecks the box.
  ExpectOnline(0);
  EXPECT_TRUE(window->IsEnabled(IDC_ONLINE));
  EXPECT_TRUE(window->IsEnabled(IDC_VERIFICATION));
  ExpectDataCommandsEnabled(true);
  EXPECT_EQ(dlg.m_bInitialized, 0);
  host.ClearMessages();
  // The finished online run has used up the initialisation, so another start is refused until
  // there is a new one.
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, "Please Initial Parameters");
}

TEST_F(OnlineCommand, AStoppedOnlineRunKeepsTheBoxChecked) {
  TrainedNetwork();
  CheckOnline("3", std::nullopt);
  // Far more iterations than can be run while the test waits, yet still within an unsigned 32-bit
  // number, so the run ends only when it is stopped.
  window->Type(IDC_ITERATIONS, "4000000000");
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  EXPECT_FALSE(window->IsEnabled(IDC_ONLINE)) << "out of reach during the run";
  // The field shows 5 from the first run, so any other text means that the new run has changed it.
  ASSERT_TRUE(PumpUntil([&] { return window->GetText(IDC_CUR_ITERATION) != "5"; }));
  // The button that starts a run also stops one that is active.
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  ASSERT_TRUE(PumpUntil([&] { return !dlg.m_run.Active(); }));
  ExpectOnline(1);
  EXPECT_TRUE(window->IsEnabled(IDC_ONLINE));
  // Unlike a finished run, a stopped one keeps the initialisation, so it can be started again with
  // the box still checked.
  EXPECT_EQ(dlg.m_bInitialized, 1);
  ExpectDataCommandsEnabled(true);
}

TEST_F(OnlineCommand, AnOnlineRunOnAReloadedLargerDataSetEvaluatesEveryPattern) {
  TrainedNetwork();
  // The larger set replaces the 100 patterns but has the same two inputs, so the trained network
  // still fits it. The load clears the initialisation, which is why one follows.
  Load(Patterns(150, 0.0));
  InitializeErrorCorrection("9");
  // The one extra unit replaces the limit of 9 just set, and the run ends with 2 + 1 = 3 units.
  CheckOnline("1", std::nullopt);
  RunToTheEnd();
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(dlg.m_nUnits, 3u);
  // Room for the first 100 patterns would not do; the array may be larger than needed, but not
  // smaller than the data set.
  EXPECT_GE(dlg.m_pOutputs.Size(), 150u);
}

TEST_F(OnlineCommand, TheBoxRefusesWithoutATrainedNetworkForTheDataSet) {
  TrainedNetwork("0");  // a run that added no unit
  ASSERT_TRUE(window->Click(IDC_ONLINE));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, "Pre-Trained RBF Network is Required!");
  ExpectOnline(0);
  EXPECT_TRUE(host.UnscriptedDialogs().empty()) << "no dialog is shown";

  host.ClearMessages();
  // Trains a proper network of two units, so the next refusal comes from the width of the data and
  // not from a lack of units.
  TrainedNetwork();
  Load("0 0 0 1\r\n1 1 1 0\r\n");  // three inputs: the two-input network does not fit
  ASSERT_TRUE(window->Click(IDC_ONLINE));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, "Pre-Trained RBF Network is Required!");
  ExpectOnline(0);
}

TEST_F(OnlineCommand, TheDialogNeedsExtraUnitsAndCancellingUnchecks) {
  TrainedNetwork();
  host.ExpectDialog(IDD_ONLINE_TRAINING, [this](CHeadlessWindow& w) {
    // Zero is refused with a message and the dialog stays open, so the handler has to cancel it
    // itself.
    w.Type(IDC_ONLINE_EXTRA_UNITS, "0");
    w.Click(kIdOk);
    EXPECT_FALSE(w.Ended());
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, "Number of Extea RBF Units Should Be Larger Than Zero!");
    w.Click(kIdCancel);
  });
  ASSERT_TRUE(window->Click(IDC_ONLINE));
  ExpectOnline(0);
  // Still the limit of the first run: a number that was refused or cancelled is not taken over.
  EXPECT_EQ(dlg.m_nMaxUnits, 2u);
  ExpectDataCommandsEnabled(true);

  CheckOnline("6", folder.Write("new.txt", Patterns(3, 9.0)));
  ASSERT_TRUE(window->Click(IDC_ONLINE));  // off again
  // The dialog remembers its last accepted entries, even though the box was unchecked in between.
  host.ExpectDialog(IDD_ONLINE_TRAINING, [](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetText(IDC_ONLINE_EXTRA_UNITS), "6") << "kept for the next use";
    EXPECT_NE(w.GetText(IDC_ONLINE_NEW_DATA).find("new.txt"), std::string::npos);
    w.Click(kIdCancel);
  });
  ASSERT_TRUE(window->Click(IDC_ONLINE));
  ExpectOnline(0);
}

TEST_F(OnlineCommand, AnOnlineRunOnADataSetOfAnotherWidthEndsWithAMessage) {
  TrainedNetwork();
  CheckOnline("3", std::nullopt);
  window->Type(IDC_ITERATIONS, "4000000000");
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  ASSERT_TRUE(PumpUntil([&] { return window->GetText(IDC_CUR_ITERATION) != "5"; }));
  // The run is stopped and not finished, because only then does the box stay checked for the load
  // that follows.
  ASSERT_TRUE(window->Click(IDC_START_TRAINING));
  ASSERT_TRUE(PumpUntil([&] { return !dlg.m_run.Active(); }));
  ASSERT_EQ(dlg.m_bOnline, 1);
  // Three inputs now face a network of two, while m_bOnline is still 1; the load does not uncheck
  // the box.
  Load("0 0 0 1\r\n1 1 1 0\r\n");
  InitializeErrorCorrection("2");
  host.ClearMessages();
  // Load and initialisation both go through, so the clash of widths comes up only in this start,
  // which must end with a message and not train.
  RunToTheEnd();
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, "Pre-Trained RBF Network is Required!");
  EXPECT_FALSE(window->IsEnabled(IDC_VERIFICATION)) << "the run ended as a stopped one";
}

}  // namespace

}  // namespace quorvane
