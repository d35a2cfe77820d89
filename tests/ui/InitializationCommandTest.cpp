/*
 * Plays a user who presses Initialization in the main window and checks what the command leaves
 * behind: the network arrays, the initialized flag, the network setup and the summary in the log.
 * The fixture loads a small data set first. Answers to file choosers and actions in dialogs are
 * queued on the host before the click, because the whole command has run by the time the click
 * returns. Separate tests cover OK, Cancel, refused values, a network too large to hold, the unit
 * budget of error correction and parameters read from a file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/RandomizeNetwork.h"
#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "support/TempFolder.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// A user at the main window with a loaded data set of two inputs and four patterns.
class InitializationCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &host.Open(dlg);
    // Both the file answer and the dialog's script must be in place before Load Data is clicked. A
    // fatal assertion here makes the framework skip the test body, so the tests can count on
    // loaded data.
    host.AnswerFileChoice(folder.Write("xor.txt", "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n"));
    host.ExpectDialog(IDD_DATASET_INFO, [](CHeadlessWindow& w) { w.Click(kIdOk); });
    ASSERT_TRUE(window->Click(IDC_LOAD_DATA));
    ASSERT_EQ(dlg.m_bDataLoaded, 1);
  }
  // Sets the member and the control together, so that they agree whichever one a command reads.
  void SelectAlgorithm(int index) {
    dlg.m_nAlgorithm = index;
    window->SetCurSel(IDC_ALGORITHM, index);
  }
  // Presses Initialization; the user acts in the Initialization dialog.
  void Initialize(std::function<void(CHeadlessWindow&)> user) {
    host.ExpectDialog(IDD_INITIALIZATION, std::move(user));
    // A fatal assertion ends only this helper, not the test that called it; the test goes on with
    // its own checks.
    ASSERT_TRUE(window->Click(IDC_INITIALIZATION));
  }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    for (int i = 0; i < window->GetCount(IDC_INFO_LIST); ++i)
      lines.push_back(window->GetItemText(IDC_INFO_LIST, i));
    return lines;
  }
  // m_pInputs is one flat array with the two inputs of a pattern side by side, so pattern 3 is at
  // indices 6 and 7.
  std::vector<double> PatternRow(std::size_t p) const {
    return {dlg.m_pInputs[p * 2], dlg.m_pInputs[p * 2 + 1]};
  }

  CHeadlessHost host;
  CTempFolder folder;
  CQuorvaneDlg dlg;
  CHeadlessWindow* window = nullptr;
};

TEST_F(InitializationCommand, WithoutADataSetItAsksForOne) {
  // A second dialog on the same host is needed, because the fixture's own dialog already has data.
  // Messages so far are dropped so that the count below covers this click alone.
  CQuorvaneDlg fresh;
  host.Open(fresh);
  host.ClearMessages();
  // Set beforehand to show that the refusal leaves the flag as it was, unlike Cancel, which clears
  // it.
  fresh.m_bInitialized = 1;
  ASSERT_TRUE(host.WindowOf(fresh).Click(IDC_INITIALIZATION));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, "Please Load Data Set !");
  EXPECT_EQ(host.Messages()[0].caption, "Error");
  EXPECT_EQ(host.Messages()[0].style, kMsgIconStop);
  EXPECT_EQ(fresh.m_bInitialized, 1);
  EXPECT_TRUE(host.UnscriptedDialogs().empty());
}

TEST_F(InitializationCommand, TheStartValuesGiveOneFixedUnitOnADrawnPattern) {
  // The tick count seeds the random numbers, so it has to be fixed before the command runs.
  host.SetTickCount(2024);
  Initialize([](CHeadlessWindow& w) { w.Click(kIdOk); });
  EXPECT_EQ(dlg.m_bInitialized, 1);
  EXPECT_EQ(dlg.m_nUnits, 1u);
  EXPECT_EQ(window->GetText(IDC_CUR_UNITS), "1");
  // One weight for the single unit and one for the bias.
  ASSERT_EQ(dlg.m_pOutWeights.Size(), 2u);
  EXPECT_EQ(dlg.m_pOutWeights[0], 1.0);
  EXPECT_EQ(dlg.m_pOutWeights[1], 1.0);
  EXPECT_EQ(dlg.m_pInWeights[0], 1.0);
  EXPECT_EQ(dlg.m_pInWeights[1], 1.0);
  EXPECT_EQ(dlg.m_pWidths[0], 1.0);
  // A generator with the same seed repeats the draw. Fixed weights and widths use no random
  // numbers, so the first number drawn already picks the centre: its remainder by 4 is the
  // pattern's index.
  CRandom15 random(2024);
  const std::vector<double> center{dlg.m_pCenters[0], dlg.m_pCenters[1]};
  EXPECT_EQ(center, PatternRow(static_cast<std::size_t>(random.Next()) % 4));
  EXPECT_EQ(dlg.m_pCentersInit[0], dlg.m_pCenters[0]);

  const std::vector<std::string> log = Log();
  // The name, five common lines, three weight and width rows and the centre line. The second order
  // algorithm has no lines for momentum or learning constant.
  ASSERT_EQ(log.size(), 10u);
  EXPECT_EQ(log[0], "Selected Algorithm: Second Order Gradient Algorithm");
  EXPECT_EQ(log[4], "Total Number of RBF Units: 1");
  EXPECT_EQ(window->GetCurSel(IDC_INFO_LIST), 9);
}

// A first OK builds a network, so that there is something to keep. After Cancel the flag is 0, but
// the single unit, the momentum of 0.5 and the log stay as they were; the typed 3 and 0.7 do not
// reach the window.
TEST_F(InitializationCommand, CancelClearsTheFlagAndKeepsTheNetwork) {
  Initialize([](CHeadlessWindow& w) { w.Click(kIdOk); });
  ASSERT_EQ(dlg.m_bInitialized, 1);
  const std::vector<std::string> log = Log();
  Initialize([](CHeadlessWindow& w) {
    w.Type(IDC_INIT_UNITS, "3");
    w.Type(IDC_INIT_MOMENTUM, "0.7");
    w.Click(kIdCancel);
  });
  EXPECT_EQ(dlg.m_bInitialized, 0);
  EXPECT_EQ(dlg.m_nUnits, 1u);
  EXPECT_EQ(dlg.m_dMomentum, 0.5);
  EXPECT_EQ(Log(), log) << "no summary after Cancel";
}

TEST_F(InitializationCommand, TheDialogIsOfferedTheWindowsValuesAndKeepsItsSettings) {
  dlg.m_dLearningConst = 0.02;
  Initialize([](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetText(IDC_INIT_LEARNING_CONST), "0.02");
    w.Click(IDC_INIT_WIDTH_RANDOM);
    w.Type(IDC_INIT_WIDTH_LOW, "0.25");
    w.Type(IDC_INIT_WIDTH_HIGH, "0.75");
    // Six units need more centres than the four patterns can give without repetition, so repeated
    // choice is switched on.
    w.Click(IDC_INIT_CENTER_REPEAT);
    w.Type(IDC_INIT_UNITS, "6");
    w.Type(IDC_INIT_MOMENTUM, "0.8");
    w.Click(kIdOk);
  });
  ASSERT_EQ(dlg.m_bInitialized, 1);
  EXPECT_EQ(dlg.m_nUnits, 6u);
  EXPECT_EQ(dlg.m_dMomentum, 0.8);
  for (std::size_t h = 0; h < 6; ++h) {
    // Drawn values lie in a half-open range: the low end can occur, the high end cannot.
    EXPECT_GE(dlg.m_pWidths[h], 0.25);
    EXPECT_LT(dlg.m_pWidths[h], 0.75);
  }
  dlg.m_dMomentum = 0.3;  // the window's value is offered at every use
  Initialize([](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetText(IDC_INIT_MOMENTUM), "0.3");
    EXPECT_EQ(w.GetText(IDC_INIT_WIDTH_LOW), "0.25");
    EXPECT_EQ(w.GetCheck(IDC_INIT_WIDTH_RANDOM), 1);
    EXPECT_TRUE(w.IsEnabled(IDC_INIT_WIDTH_LOW));
    EXPECT_EQ(w.GetCheck(IDC_INIT_CENTER_REPEAT), 1);
    EXPECT_EQ(w.GetText(IDC_INIT_UNITS), "6");
    w.PressEscape();
  });
}

// The run and the summary read the network setup: it holds what the dialog took whichever
// way the dialog closed, and the dialog opens on a setup a front end filled in.
TEST_F(InitializationCommand, TheSetupHoldsWhatTheDialogTookAndTheDialogShowsTheSetup) {
  Initialize([](CHeadlessWindow& w) {
    w.Click(IDC_INIT_WIDTH_RANDOM);
    w.Type(IDC_INIT_WIDTH_LOW, "-2");  // refused by OK's checks, after the fields were taken
    w.Type(IDC_INIT_UNITS, "3");
    w.Click(kIdOk);
    // The refused OK leaves the dialog open, so the script still has to close it.
    w.Click(kIdCancel);
  });
  EXPECT_EQ(dlg.m_bInitialized, 0);
  // Mode 0 is the random choice. The setup keeps even the refused -2 and the 3 units, although the
  // command ended as cancelled and built nothing.
  EXPECT_EQ(dlg.m_networkSetup.rows[2].mode, 0);
  EXPECT_EQ(dlg.m_networkSetup.rows[2].low, -2.0);
  EXPECT_EQ(dlg.m_networkSetup.units, 3u);

  dlg.m_networkSetup.rows[0] = {0, -1.5, 2.5, 1.0};
  dlg.m_networkSetup.centerMode = 0;
  // The refused -2 is still in the setup. Without a valid low end the next OK would be turned down
  // as well.
  dlg.m_networkSetup.rows[2].low = 0.5;
  Initialize([](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetCheck(IDC_INIT_INW_RANDOM), 1);
    EXPECT_EQ(w.GetText(IDC_INIT_INW_LOW), "-1.5");
    EXPECT_EQ(w.GetText(IDC_INIT_INW_HIGH), "2.5");
    EXPECT_EQ(w.GetCheck(IDC_INIT_CENTER_RANGE), 1);
    w.Click(kIdOk);
  });
  ASSERT_EQ(dlg.m_bInitialized, 1);
  // The 3 units are left over from the cancelled dialog. Three units with two inputs each have six
  // input weights.
  for (std::size_t i = 0; i < 3 * 2; ++i) {
    EXPECT_GE(dlg.m_pInWeights[i], -1.5);
    EXPECT_LT(dlg.m_pInWeights[i], 2.5);
  }
}

TEST_F(InitializationCommand, NoUnitsGiveABiasAlone) {
  Initialize([](CHeadlessWindow& w) {
    w.Type(IDC_INIT_UNITS, "0");
    w.Click(kIdOk);
  });
  EXPECT_EQ(dlg.m_bInitialized, 1);
  EXPECT_EQ(dlg.m_nUnits, 0u);
  // The output weights number units plus one, so zero units still leave the bias. This is a valid
  // network, and the flag is set.
  EXPECT_EQ(dlg.m_pOutWeights.Size(), 1u);
  EXPECT_EQ(dlg.m_pInWeights.Size() + dlg.m_pWidths.Size() + dlg.m_pCenters.Size(), 0u);
}

TEST_F(InitializationCommand, ANetworkTooLargeToHoldEndsAsACancelWould) {
  Initialize([](CHeadlessWindow& w) { w.Click(kIdOk); });
  host.ClearMessages();
  Initialize([](CHeadlessWindow& w) {
    w.Click(IDC_INIT_CENTER_RANGE);
    // The number still fits an unsigned 32-bit value, so it is the size of the network that fails
    // and not the reading of the field: 4000000000 units with two inputs need 64 GB for the
    // centres alone.
    w.Type(IDC_INIT_UNITS, "4000000000");
    w.Click(kIdOk);
  });
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].caption, "Error");
  EXPECT_NE(host.Messages()[0].text.find("4000000000 RBF units"), std::string::npos);
  EXPECT_EQ(dlg.m_bInitialized, 0);
  // The earlier network is intact: one unit, and a centre of two coordinates.
  EXPECT_EQ(dlg.m_nUnits, 1u);
  EXPECT_EQ(dlg.m_pCenters.Size(), 2u);
}

TEST_F(InitializationCommand, ErrorCorrectionTakesOnlyTheUnitBudget) {
  SelectAlgorithm(2);
  // Error correction opens a dialog of its own, so the Initialize helper, which scripts the
  // general one, cannot be used here.
  host.ExpectDialog(IDD_ERRCOR_INIT, [](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetText(IDC_ERRCOR_MAX_UNITS), "5");
    w.Type(IDC_ERRCOR_MAX_UNITS, "12");
    w.Click(kIdOk);
  });
  ASSERT_TRUE(window->Click(IDC_INITIALIZATION));
  EXPECT_EQ(dlg.m_bInitialized, 1);
  EXPECT_EQ(dlg.m_nMaxUnits, 12u);
  // Taking the budget builds no weights; the arrays are still null although the flag is set.
  EXPECT_TRUE(dlg.m_pInWeights.IsNull());
  EXPECT_TRUE(dlg.m_pOutWeights.IsNull());
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[4], "Total Number of RBF Units: 12");

  host.ExpectDialog(IDD_ERRCOR_INIT, [](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetText(IDC_ERRCOR_MAX_UNITS), "12");
    w.Type(IDC_ERRCOR_MAX_UNITS, "3");
    w.PressEscape();
  });
  // Escape counts as Cancel: the flag is cleared and the typed 3 is dropped, so the budget stays
  // at 12.
  window->Click(IDC_INITIALIZATION);
  EXPECT_EQ(dlg.m_bInitialized, 0);
  EXPECT_EQ(dlg.m_nMaxUnits, 12u);
}

TEST_F(InitializationCommand, LoadFromFileReadsTheNetworkAndSummarisesIt) {
  SelectAlgorithm(3);
  // For three units and two inputs the lines hold six input weights, four output weights including
  // the bias, six centre coordinates and three widths. The unit count is not typed anywhere; it
  // comes from the file.
  host.AnswerFileChoice(
      folder.Write("net.ini", "1 2 3 4 5 6\r\n0 1 2 3\r\n6 5 4 3 2 1\r\n1 1 1\r\n"));
  Initialize([](CHeadlessWindow& w) {
    w.Click(IDC_INIT_FROM_FILE);
    w.Click(kIdOk);
  });
  EXPECT_EQ(dlg.m_bInitialized, 1);
  EXPECT_EQ(dlg.m_nUnits, 3u);
  // The last number of the third line, which shows that this line holds the centres.
  EXPECT_EQ(dlg.m_pCenters[5], 1.0);
  EXPECT_EQ(window->GetText(IDC_CUR_UNITS), "3");
  const std::vector<std::string> log = Log();
  // Six common lines, learning constant, momentum and the closing line that stands for the rows
  // and the centre.
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log.back(), "Read Parameters from file!");
}

TEST_F(InitializationCommand, TheFilePartsFailuresKeepMomentumAndLearningConstant) {
  Initialize([](CHeadlessWindow& w) { w.Click(kIdOk); });
  ASSERT_EQ(dlg.m_bInitialized, 1);
  struct Case {
    // An empty file means that the user cancels the chooser. A cancelled chooser or a missing file
    // clears the flag, while a file whose lines disagree leaves it set. In bad.ini two input
    // weights make one unit, which needs two output weights, but the second line has one.
    const char* what;
    std::optional<std::string> file;
    std::uint8_t initializedAfter;
  };
  const std::vector<Case> cases = {
      {"chooser cancelled", std::nullopt, 0},
      {"file missing", folder.Path() + "/missing.ini", 0},
      {"lines do not match", folder.Write("bad.ini", "1 2\r\n0.5\r\n1 2\r\n1\r\n"), 1},
  };
  double momentum = 0.6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each case, since an earlier case may have cleared it.
    dlg.m_bInitialized = 1;
    // A new momentum for each case proves that this run stored it and not the one before. Repeated
    // adding of 0.1 drifts in the last digits while the typed text has six decimals, hence the
    // comparison with EXPECT_DOUBLE_EQ.
    momentum += 0.1;
    const std::string typed = std::to_string(momentum);
    host.AnswerFileChoice(c.file);
    Initialize([&typed](CHeadlessWindow& w) {
      w.Click(IDC_INIT_FROM_FILE);
      w.Type(IDC_INIT_MOMENTUM, typed);
      w.Type(IDC_INIT_LEARNING_CONST, "0.05");
      w.Click(kIdOk);
    });
    EXPECT_DOUBLE_EQ(dlg.m_dMomentum, momentum);
    EXPECT_EQ(dlg.m_dLearningConst, 0.05);
    EXPECT_EQ(dlg.m_bInitialized, c.initializedAfter);
    EXPECT_EQ(dlg.m_networkSetup.fromFile, 1);
    EXPECT_EQ(dlg.m_nUnits, 1u);
  }
}

}  // namespace

}  // namespace quorvane
