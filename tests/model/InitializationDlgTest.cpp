/*
 * Drives CInitializationDlg by scripted clicks and typing on a headless host, and checks which
 * controls are enabled, which messages OK shows and what reaches the dialog's members. Values take
 * two ways into the members: a radio click sets its mode at once and survives Cancel, while typed
 * text arrives only with OK, even if OK then refuses a setting. The members keep their values
 * between runs of the same dialog object, so some tests run it twice and build on what the first
 * run left. The number of patterns must be set before a run whose OK checks unique centers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/InitializationDlg.h"
#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"

namespace quorvane {

namespace {

// The controls that Load From File must disable and Manual must bring back under the row rule. The
// learning constant and the momentum are not among them, since they stay in use with a network
// read from a file.
const std::vector<int> kNetworkSettings = {IDC_INIT_INW_RANDOM,    IDC_INIT_INW_FIXED_MODE,
                                           IDC_INIT_OUTW_RANDOM,   IDC_INIT_OUTW_FIXED_MODE,
                                           IDC_INIT_WIDTH_RANDOM,  IDC_INIT_WIDTH_FIXED_MODE,
                                           IDC_INIT_CENTER_RANGE,  IDC_INIT_CENTER_REPEAT,
                                           IDC_INIT_CENTER_UNIQUE, IDC_INIT_INW_LOW,
                                           IDC_INIT_INW_HIGH,      IDC_INIT_INW_FIXED,
                                           IDC_INIT_OUTW_LOW,      IDC_INIT_OUTW_HIGH,
                                           IDC_INIT_OUTW_FIXED,    IDC_INIT_WIDTH_LOW,
                                           IDC_INIT_WIDTH_HIGH,    IDC_INIT_WIDTH_FIXED,
                                           IDC_INIT_UNITS};

// The edits of the three rows: low, high, fixed.
struct Row {
  // The first two are the row's radios and the others its edits: random enables low and high,
  // fixedMode enables fixed.
  int random, fixedMode, low, high, fixed;
};
// In order: input weights, output weights, widths. The test of the row radios walks the rows by
// index.
const Row kRows[3] = {
    {IDC_INIT_INW_RANDOM, IDC_INIT_INW_FIXED_MODE, IDC_INIT_INW_LOW, IDC_INIT_INW_HIGH,
     IDC_INIT_INW_FIXED},
    {IDC_INIT_OUTW_RANDOM, IDC_INIT_OUTW_FIXED_MODE, IDC_INIT_OUTW_LOW, IDC_INIT_OUTW_HIGH,
     IDC_INIT_OUTW_FIXED},
    {IDC_INIT_WIDTH_RANDOM, IDC_INIT_WIDTH_FIXED_MODE, IDC_INIT_WIDTH_LOW, IDC_INIT_WIDTH_HIGH,
     IDC_INIT_WIDTH_FIXED},
};

// The framework makes a new fixture for each test, so the dialog starts with its start values
// there, but several runs within one test share its members.
class InitializationDlgTest : public ::testing::Test {
 protected:
  // Runs the dialog with the user's actions; returns the modal result.
  int Run(std::function<void(CHeadlessWindow&)> user) {
    // The script must be queued before DoModal, which runs it while the dialog is open.
    host.ExpectDialog(IDD_INITIALIZATION, std::move(user));
    return dlg.DoModal();
  }

  CHeadlessHost host;
  CInitializationDlg dlg;
};

TEST_F(InitializationDlgTest, OpensWithItsStartValues) {
  // OK at the end of the script checks the start value of 1 unit with unique centers, which needs
  // at least one pattern.
  dlg.m_nPatterns = 4;
  Run([](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetText(IDC_INIT_INW_LOW), "0.5");
    EXPECT_EQ(w.GetText(IDC_INIT_INW_HIGH), "1");
    EXPECT_EQ(w.GetText(IDC_INIT_WIDTH_FIXED), "1");
    EXPECT_EQ(w.GetText(IDC_INIT_UNITS), "1");
    EXPECT_EQ(w.GetText(IDC_INIT_MOMENTUM), "0.5");
    EXPECT_EQ(w.GetText(IDC_INIT_LEARNING_CONST), "0.001");
    for (const Row& row : kRows) {
      // All three rows start in fixed mode: the bounds show their values but cannot be edited.
      EXPECT_EQ(w.GetCheck(row.fixedMode), 1);
      EXPECT_EQ(w.GetCheck(row.random), 0);
      EXPECT_FALSE(w.IsEnabled(row.low));
      EXPECT_FALSE(w.IsEnabled(row.high));
      EXPECT_TRUE(w.IsEnabled(row.fixed));
    }
    EXPECT_EQ(w.GetCheck(IDC_INIT_CENTER_UNIQUE), 1);
    EXPECT_EQ(w.GetCheck(IDC_INIT_MANUAL), 1);
    EXPECT_EQ(w.GetCheck(IDC_INIT_FROM_FILE), 0);
    EXPECT_TRUE(w.IsEnabled(IDC_INIT_UNITS));
    w.Click(kIdOk);
  });
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(InitializationDlgTest, LoadFromFileDisablesTheNetworkSettingsOnlyAndManualBringsThemBack) {
  EXPECT_EQ(Run([](CHeadlessWindow& w) {
              // One row is switched to random first, so that Manual later has differing rows to
              // restore and cannot pass by enabling everything. A failed ASSERT in a script leaves
              // only the script, not the test.
              ASSERT_TRUE(w.Click(IDC_INIT_WIDTH_RANDOM));
              ASSERT_TRUE(w.Click(IDC_INIT_FROM_FILE));
              EXPECT_EQ(w.GetCheck(IDC_INIT_FROM_FILE), 1);
              EXPECT_EQ(w.GetCheck(IDC_INIT_MANUAL), 0);
              for (int id : kNetworkSettings) EXPECT_FALSE(w.IsEnabled(id)) << id;
              EXPECT_TRUE(w.IsEnabled(IDC_INIT_LEARNING_CONST));
              EXPECT_TRUE(w.IsEnabled(IDC_INIT_MOMENTUM));
              w.PressEscape();
            }),
            kIdCancel);
  EXPECT_EQ(dlg.m_bFromFile, 1) << "a click takes effect at once; Cancel does not undo it";
  // Mode 0 is random and 1 is fixed. This click also outlives Cancel.
  EXPECT_EQ(dlg.m_nWidthMode, 0);

  // The same dialog opens again, so its radios and disabled controls must now follow from the
  // members alone, before any click.
  Run([](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetCheck(IDC_INIT_FROM_FILE), 1);
    EXPECT_EQ(w.GetCheck(IDC_INIT_MANUAL), 0);
    for (int id : kNetworkSettings) EXPECT_FALSE(w.IsEnabled(id)) << id;
    ASSERT_TRUE(w.Click(IDC_INIT_MANUAL));
    EXPECT_EQ(w.GetCheck(IDC_INIT_MANUAL), 1);
    EXPECT_EQ(w.GetCheck(IDC_INIT_FROM_FILE), 0);
    // The row rule: widths drawn, the two weight rows fixed.
    EXPECT_TRUE(w.IsEnabled(IDC_INIT_WIDTH_LOW));
    EXPECT_TRUE(w.IsEnabled(IDC_INIT_WIDTH_HIGH));
    EXPECT_FALSE(w.IsEnabled(IDC_INIT_WIDTH_FIXED));
    EXPECT_FALSE(w.IsEnabled(IDC_INIT_INW_LOW));
    EXPECT_TRUE(w.IsEnabled(IDC_INIT_INW_FIXED));
    for (int id : {IDC_INIT_INW_RANDOM, IDC_INIT_INW_FIXED_MODE, IDC_INIT_CENTER_RANGE,
                   IDC_INIT_CENTER_REPEAT, IDC_INIT_CENTER_UNIQUE, IDC_INIT_UNITS})
      EXPECT_TRUE(w.IsEnabled(id)) << id;
    w.PressEscape();
  });
  EXPECT_EQ(dlg.m_bFromFile, 0);
}

TEST_F(InitializationDlgTest, RowRadiosSwitchTheirOwnRowAtOnce) {
  Run([](CHeadlessWindow& w) {
    // Rows are switched from first to last, and only the later ones are checked for being
    // untouched, since the earlier ones are already random. After the first row, rows 1 and 2 are
    // checked; after the last, none.
    for (std::size_t i = 0; i < 3; ++i) {
      const Row& row = kRows[i];
      ASSERT_TRUE(w.Click(row.random));
      EXPECT_EQ(w.GetCheck(row.fixedMode), 0) << "the two radios of a row are one group";
      EXPECT_TRUE(w.IsEnabled(row.low));
      EXPECT_TRUE(w.IsEnabled(row.high));
      EXPECT_FALSE(w.IsEnabled(row.fixed));
      for (std::size_t j = i + 1; j < 3; ++j) {
        EXPECT_FALSE(w.IsEnabled(kRows[j].low)) << "later rows stay as they were";
        EXPECT_EQ(w.GetCheck(kRows[j].fixedMode), 1) << "the rows are separate groups";
      }
    }
    ASSERT_TRUE(w.Click(IDC_INIT_CENTER_RANGE));
    EXPECT_EQ(w.GetCheck(IDC_INIT_CENTER_UNIQUE), 0);
    EXPECT_EQ(w.GetCheck(IDC_INIT_MANUAL), 1) << "the centers group leaves Manual alone";
    // Switches one row back, so the modes checked at the end differ: 0 for input weights, 1 for
    // output weights, 0 for widths.
    ASSERT_TRUE(w.Click(IDC_INIT_OUTW_FIXED_MODE));
    EXPECT_FALSE(w.IsEnabled(IDC_INIT_OUTW_LOW));
    EXPECT_TRUE(w.IsEnabled(IDC_INIT_OUTW_FIXED));
    w.PressEscape();
  });
  // The dialog was closed with Escape, yet the modes hold the last clicks.
  EXPECT_EQ(dlg.m_nInWeightMode, 0);
  EXPECT_EQ(dlg.m_nOutWeightMode, 1);
  EXPECT_EQ(dlg.m_nWidthMode, 0);
  EXPECT_EQ(dlg.m_nCenterMode, 0);
}

TEST_F(InitializationDlgTest, OkChecksTheSettingsInOrderAndStaysOpenAtTheFirstFailure) {
  struct Case {
    const char* what;
    // Radios are clicked before the typing because the bounds are enabled only in random mode.
    std::vector<int> clicks;
    // A map is walked by control id, so the texts are typed in that order and not in the order a
    // case lists them.
    std::map<int, std::string> typed;  // after the clicks
    const char* message;               // null: the dialog closes with OK
    // For radios that disable edits the case has just filled, such as fixed mode after bad bounds
    // or Load From File after bad settings.
    std::vector<int> lastClicks = {};  // after the typing
  };
  // Order of the checks shows where two settings are wrong: widths -1 to -2 report the reversed
  // bounds and not the negative minimum, while -2 to -2 pass the bounds check, as equal bounds do,
  // and fail at the minimum. With five patterns, 5 unique centers pass and 6 fail, but 6 repeated
  // ones pass. Zero units pass too.
  const std::vector<Case> cases = {
      {"start values", {}, {}, nullptr},
      {"input bounds reversed",
       {IDC_INIT_INW_RANDOM},
       {{IDC_INIT_INW_LOW, "2"}, {IDC_INIT_INW_HIGH, "1"}},
       "Input Weights: Lower boundary should be less than upper boundary!"},
      {"input bounds reversed but fixed", {}, {{IDC_INIT_INW_FIXED, "-3"}}, nullptr},
      {"output bounds reversed",
       {IDC_INIT_OUTW_RANDOM},
       {{IDC_INIT_OUTW_LOW, "0.2"}, {IDC_INIT_OUTW_HIGH, "0.1"}},
       "Output Weights: Lower boundary should be less than upper boundary!"},
      {"width bounds reversed, also below zero",
       {IDC_INIT_WIDTH_RANDOM},
       {{IDC_INIT_WIDTH_LOW, "-1"}, {IDC_INIT_WIDTH_HIGH, "-2"}},
       "Widths: Lower boundary should be less than upper boundary!"},
      {"width lower bound zero",
       {IDC_INIT_WIDTH_RANDOM},
       {{IDC_INIT_WIDTH_LOW, "0"}, {IDC_INIT_WIDTH_HIGH, "5"}},
       "Widths: Minimum widths should be larger than zero!"},
      {"width bounds both negative",
       {IDC_INIT_WIDTH_RANDOM},
       {{IDC_INIT_WIDTH_LOW, "-2"}, {IDC_INIT_WIDTH_HIGH, "-2"}},
       "Widths: Minimum widths should be larger than zero!"},
      {"equal bounds pass",
       {IDC_INIT_INW_RANDOM, IDC_INIT_OUTW_RANDOM, IDC_INIT_WIDTH_RANDOM},
       {{IDC_INIT_INW_LOW, "0.3"},
        {IDC_INIT_INW_HIGH, "0.3"},
        {IDC_INIT_OUTW_LOW, "-1"},
        {IDC_INIT_OUTW_HIGH, "-1"},
        {IDC_INIT_WIDTH_LOW, "2"},
        {IDC_INIT_WIDTH_HIGH, "2"}},
       nullptr},
      {"fixed width zero",
       {},
       {{IDC_INIT_WIDTH_FIXED, "0"}},
       "Widths: Fixed widths should be larger than zero!"},
      {"fixed mode ignores bad bounds",
       {IDC_INIT_WIDTH_RANDOM},
       {{IDC_INIT_WIDTH_LOW, "0"}, {IDC_INIT_WIDTH_HIGH, "-5"}},
       nullptr,
       {IDC_INIT_WIDTH_FIXED_MODE}},
      {"the first failure wins",
       {IDC_INIT_INW_RANDOM},
       {{IDC_INIT_INW_LOW, "2"}, {IDC_INIT_INW_HIGH, "1"}, {IDC_INIT_WIDTH_FIXED, "0"}},
       "Input Weights: Lower boundary should be less than upper boundary!"},
      {"unique centers for every pattern", {}, {{IDC_INIT_UNITS, "5"}}, nullptr},
      {"unique centers beyond the patterns",
       {},
       {{IDC_INIT_UNITS, "6"}},
       "Number of RBF units cannot larger than Number of patterns"},
      {"repeated centers beyond the patterns",
       {IDC_INIT_CENTER_REPEAT},
       {{IDC_INIT_UNITS, "6"}},
       nullptr},
      {"no units", {}, {{IDC_INIT_UNITS, "0"}}, nullptr},
      {"from file skips every check",
       {IDC_INIT_WIDTH_RANDOM},
       {{IDC_INIT_WIDTH_LOW, "0"}, {IDC_INIT_UNITS, "99"}},
       nullptr,
       {IDC_INIT_FROM_FILE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own dialog, because clicks and refused values stay in the members and
    // would carry over into the next case.
    CInitializationDlg fresh;
    fresh.m_nPatterns = 5;
    host.ClearMessages();
    bool stayedOpen = false;
    // The script captures by reference, which holds because DoModal below runs it before these
    // variables go out of scope.
    host.ExpectDialog(IDD_INITIALIZATION, [&](CHeadlessWindow& w) {
      for (int id : c.clicks) ASSERT_TRUE(w.Click(id)) << id;
      for (const auto& [id, text] : c.typed) ASSERT_TRUE(w.Type(id, text)) << id;
      for (int id : c.lastClicks) ASSERT_TRUE(w.Click(id)) << id;
      w.Click(kIdOk);
      // Read before Escape, which would close a refused dialog and hide the difference.
      stayedOpen = !w.Ended();
      w.PressEscape();
    });
    const int result = fresh.DoModal();
    if (c.message) {
      EXPECT_TRUE(stayedOpen);
      // The result comes from the Escape after the refused OK. In the accepted cases the dialog
      // has already ended, and that Escape must not change its result.
      EXPECT_EQ(result, kIdCancel);
      ASSERT_EQ(host.Messages().size(), 1u);
      EXPECT_EQ(host.Messages()[0].text, c.message);
      EXPECT_EQ(host.Messages()[0].caption, "Error");
      EXPECT_EQ(host.Messages()[0].style, kMsgIconStop);
    } else {
      EXPECT_FALSE(stayedOpen);
      EXPECT_EQ(result, kIdOk);
      EXPECT_TRUE(host.Messages().empty());
    }
  }
}

TEST_F(InitializationDlgTest, UniqueCentersStopAtTheDrawablePatterns) {
  // Far above the limit of 32768, so the check against the patterns passes for both texts, even
  // for 100000 units, and only the limit can refuse them.
  dlg.m_nPatterns = 100000;
  for (const char* units : {"32769", "100000"}) {
    host.ClearMessages();
    // The script ends without Escape after the refused OK, and the run still has to count as
    // cancelled.
    EXPECT_EQ(Run([units](CHeadlessWindow& w) {
                w.Type(IDC_INIT_UNITS, units);
                w.Click(kIdOk);
              }),
              kIdCancel);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text,
              "Number of RBF units cannot be larger than 32768 when centers are selected "
              "without repetition");
  }
  host.ClearMessages();
  EXPECT_EQ(Run([](CHeadlessWindow& w) {
              // The limit itself is allowed; 32769 above is the first number refused.
              w.Type(IDC_INIT_UNITS, "32768");
              w.Click(kIdOk);
            }),
            kIdOk);
  EXPECT_TRUE(host.Messages().empty());
  // Beyond P the message of the patterns comes first.
  dlg.m_nPatterns = 20;
  // 40000 breaks both limits, 20 patterns and 32768 units, so the first message shows which check
  // runs first.
  Run([](CHeadlessWindow& w) {
    w.Type(IDC_INIT_UNITS, "40000");
    w.Click(kIdOk);
  });
  ASSERT_FALSE(host.Messages().empty());
  EXPECT_EQ(host.Messages()[0].text, "Number of RBF units cannot larger than Number of patterns");
}

TEST_F(InitializationDlgTest, OkTakesTheFieldsEvenWhenACheckFailsAndCancelTakesNone) {
  // Four units with unique centers over three patterns make OK fail after it has taken the fields.
  dlg.m_nPatterns = 3;
  Run([](CHeadlessWindow& w) {
    w.Type(IDC_INIT_MOMENTUM, "0.9");
    w.Type(IDC_INIT_UNITS, "4");
    w.Click(kIdOk);
    w.PressEscape();
  });
  // An exact comparison works here, as the typed text must convert to the same double as the
  // literal.
  EXPECT_EQ(dlg.m_dMomentum, 0.9);
  EXPECT_EQ(dlg.m_nRbfUnits, 4u);

  Run([](CHeadlessWindow& w) {
    w.Type(IDC_INIT_MOMENTUM, "0.1");
    w.Type(IDC_INIT_INW_FIXED, "7");
    w.PressEscape();
  });
  // Still the value from the first run, and the fixed input weight is still its start value: 0.1
  // and 7 were dropped on Escape.
  EXPECT_EQ(dlg.m_dMomentum, 0.9);
  EXPECT_EQ(dlg.m_dInWeightFixed, 1.0);

  // The first run left its refusal in the list, which would spoil the count below.
  host.ClearMessages();
  EXPECT_EQ(Run([](CHeadlessWindow& w) {
              // The members still hold 4 units over 3 patterns, so the single message expected
              // below also shows that a field that is no number stops OK before the settings are
              // checked.
              w.Type(IDC_INIT_LEARNING_CONST, "fast");
              w.Click(kIdOk);
              EXPECT_FALSE(w.Ended()) << "a field that is no number keeps the dialog open";
              w.PressEscape();
            }),
            kIdCancel);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, kMsgNotNumber);
}

}  // namespace

}  // namespace quorvane
