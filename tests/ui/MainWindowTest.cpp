// The main window as a whole: the About box, the per-algorithm adaptation as a table, Clear
// Curves, and the log after start.

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "support/EveryAlgorithm.h"
#include "ui/AboutDlg.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// Opens a new main window for every test. No data folder is needed, since these tests load no file
// and put values straight into the plots and fields.
class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override { window = &host.Open(dlg); }
  CHeadlessHost host;
  CQuorvaneDlg dlg;
  CHeadlessWindow* window = nullptr;
};

TEST_F(MainWindow, F1OpensTheAboutBox) {
  std::string title, second, files;
  // Set after the window was opened, so the About box has to ask for the folder when it is shown.
  host.SetOutputFolder("/data/runs");
  host.ExpectDialog(IDD_ABOUTBOX, [&](CHeadlessWindow& about) {
    // The texts are copied out while the dialog is open, and the checks follow after it has
    // closed.
    title = about.Dialog().Template().title;
    second = about.GetText(IDC_ABOUT_SECOND_LINE);
    files = about.GetText(IDC_ABOUT_FILES_LINE);
    about.PressEnter();
  });
  window->PressF1();
  EXPECT_EQ(title, "About Quorvane");
  EXPECT_EQ(second, "An RBF network designer");
  EXPECT_EQ(files, "Files: /data/runs") << "the folder this run writes into";
  EXPECT_TRUE(host.UnscriptedDialogs().empty());
  // Enter ends the About box only; the main window behind it stays open.
  EXPECT_FALSE(window->Ended());
}

TEST(AboutFilesLine, ShowsTheFolderWithTheHomeAsTildeAndALongNameByItsEnd) {
  // The home is replaced only where it ends at a folder boundary, so /home/adam is not taken for
  // /home/ada, and a home of "/" or "" replaces nothing. The last folder has 48 characters: its
  // final 37 are kept behind three dots, 40 in all.
  const struct {
    const char* folder;
    const char* home;
    const char* line;
  } cases[] = {
      {"/home/ada/Documents/Quorvane", "/home/ada", "Files: ~/Documents/Quorvane"},
      {"/home/ada", "/home/ada", "Files: ~"},
      {"/home/adam/Quorvane", "/home/ada", "Files: /home/adam/Quorvane"},
      {"/Quorvane", "/", "Files: /Quorvane"},
      {"/opt/quorvane", "", "Files: /opt/quorvane"},
      {"/srv/a-rather-long-name/for-a-build-tree/release", "/home/ada",
       "Files: ...er-long-name/for-a-build-tree/release"},
  };
  for (const auto& c : cases) EXPECT_EQ(AboutFilesLine(c.folder, c.home), c.line) << c.folder;
}

TEST_F(MainWindow, EverySelectionAdaptsTheWindowToItsAlgorithm) {
  struct Row {
    int algorithm;
    const char* errorLabel;
    const char* timeLabel;
    bool trialsEnabled;
    bool multipleCurvesEnabled;
    const char* iterations;
    int summaryMode;
  };
  // The Error Correction Algorithm first: what it leaves behind must stay for the others.
  const Row rows[] = {
      {2, "Current Total Error:", "Current Total Time(s)", false, false, "200", 2},
      {0, "Current Average Error:", "Current Average Time(s)", true, true, "200", 0},
      {1, "Current Average Error:", "Current Average Time(s)", true, true, "200", 0},
      {3, "Current Average Error:", "Current Average Time(s)", true, true, "100000", 0},
      {4, "Current Average Error:", "Current Average Time(s)", true, true, "100000", 0},
  };
  ASSERT_TRUE(HasCaseForEveryAlgorithm(rows));
  // Seven trials and multiple curves are set before the loop, so that the Error Correction row,
  // which comes first, has something to overwrite.
  window->Type(IDC_TRIALS, "7");
  window->Click(IDC_MULTIPLE_CURVES);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.algorithm);
    // Set again in every round, so the 0 below comes from this selection.
    dlg.m_bInitialized = 1;
    // 12345 is the start value of no algorithm, so finding 200 or 100000 afterwards proves that
    // the field was rewritten.
    window->Type(IDC_ITERATIONS, "12345");
    ASSERT_TRUE(window->Select(IDC_ALGORITHM, row.algorithm));
    // Selecting also clears m_bInitialized, so an initialisation must come after the choice of
    // algorithm, not before it.
    EXPECT_EQ(dlg.m_nAlgorithm, row.algorithm);
    EXPECT_EQ(dlg.m_bInitialized, 0);
    EXPECT_EQ(window->GetText(IDC_TOTAL_ERROR_LABEL), row.errorLabel);
    EXPECT_EQ(window->GetText(IDC_TOTAL_TIME_LABEL), row.timeLabel);
    EXPECT_EQ(window->IsEnabled(IDC_TRIALS), row.trialsEnabled);
    EXPECT_EQ(window->IsEnabled(IDC_MULTIPLE_CURVES), row.multipleCurvesEnabled);
    EXPECT_EQ(window->GetText(IDC_ITERATIONS), row.iterations) << "a typed value is discarded";
    EXPECT_FALSE(window->IsEnabled(IDC_ONLINE)) << "selecting never offers online training";
    const CSummaryPlot::CState summary = dlg.m_plotSummary.Snapshot();
    EXPECT_EQ(summary.m_nMode, row.summaryMode);
    EXPECT_EQ(summary.m_nXMultiplier, 1u);
  }
  // Error Correction left one trial and One Curve behind, and they stay.
  EXPECT_EQ(window->GetText(IDC_TRIALS), "1");
  EXPECT_EQ(window->GetCheck(IDC_ONE_CURVE), 1);
  // The member must agree with the checked button: 0 goes with One Curve.
  EXPECT_EQ(dlg.m_nCurveMode.load(), 0);
}

TEST_F(MainWindow, ClearCurvesLeavesTheMapAndTheFiguresAlone) {
  // Both curve plots get the same two errors, and the map gets one pattern whose x, y and class
  // are all 1.0. Each plot is thus filled before the click.
  CDoubleArray errors;
  errors.Add(0.5);
  errors.Add(0.25);
  dlg.m_plotIteration.SetHistory(errors, 0);
  dlg.m_plotSummary.SetErrors(errors, 1, 0);
  CDoubleArray pattern;
  pattern.Add(1.0);
  dlg.m_plotClassMap.SetPatterns(pattern, pattern, pattern);
  window->SetText(IDC_PARTIAL_ERROR, "0.125");
  ASSERT_TRUE(window->Click(IDC_CLEAR_CURVES));
  // Both curves are emptied, while the map below keeps its single point because it shows the data
  // set and not a run.
  EXPECT_EQ(dlg.m_plotIteration.Snapshot().m_aX.GetSize(), 0u);
  EXPECT_EQ(dlg.m_plotSummary.Snapshot().m_aX.GetSize(), 0u);
  EXPECT_EQ(dlg.m_plotClassMap.Snapshot().m_aPatX.GetSize(), 1u);
  EXPECT_EQ(window->GetText(IDC_PARTIAL_ERROR), "0.125");
}

TEST_F(MainWindow, TheLogHoldsEightLinesAfterStartTheLastSelected) {
  EXPECT_EQ(window->GetCount(IDC_INFO_LIST), 8);
  // Rows are counted from zero, so 7 is the last of eight and row 1 below is the second line.
  EXPECT_EQ(window->GetCurSel(IDC_INFO_LIST), 7);
  EXPECT_EQ(window->GetItemText(IDC_INFO_LIST, 1), "--Welcome to Quorvane");
}

}  // namespace

}  // namespace quorvane
