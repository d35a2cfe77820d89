/*
 * Drives the main window of a headless host and checks the lines in its information list. The
 * fixture opens the dialog on the host. The tests then set members or control texts, press Show
 * Info or append lines directly, and read the list back. Along the way they compare the list with
 * the dialog's own line counter, which has to follow each append and each clearing. The table of
 * algorithms feeds the tests that go through the summaries case by case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/training/Algorithms.h"
#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "support/EveryAlgorithm.h"
#include "ui/ProgramTexts.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// What each algorithm's summary holds beyond the lines that every summary has.
struct CSummaryCase {
  int algorithm;
  const char* name;  // after "Selected Algorithm: "
  bool learningConstantLine;
  bool momentumLine;
  bool initialisationLines;  // the network's lines; the Error Correction Algorithm has none
};

// The flags are the expectation, not input to the dialog. Where initialisationLines is false the
// tests never look at the other two flags, because such a summary ends after the six lines that
// every algorithm has.
const CSummaryCase kSummaryCases[] = {
    {kSecondOrder, "Second Order Gradient Algorithm", false, false, true},
    {kImprovedSecondOrder, "Improved Second Order Algorithm", false, false, true},
    {kErrorCorrection, "Error Correction Algorithm", false, false, false},
    {kFirstOrder, "First Order Gradient Method", true, true, true},
    {kImprovedFirstOrder, "Improved First Order Method", true, true, true},
};

class InfoLog : public ::testing::Test {
 protected:
  void SetUp() override { window = &host.Open(dlg); }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    for (int i = 0; i < window->GetCount(IDC_INFO_LIST); ++i)
      lines.push_back(window->GetItemText(IDC_INFO_LIST, i));
    return lines;
  }
  // Presses the button and returns the new list. Each press also checks two rules that hold after
  // a summary: the last line is selected, and m_nLogLines equals the number of lines in the list.
  // A caller therefore only needs to compare texts.
  std::vector<std::string> ShowInfo() {
    EXPECT_TRUE(window->Click(IDC_SHOW_INFO));
    EXPECT_EQ(window->GetCurSel(IDC_INFO_LIST), window->GetCount(IDC_INFO_LIST) - 1);
    EXPECT_EQ(dlg.m_nLogLines, static_cast<std::uint32_t>(window->GetCount(IDC_INFO_LIST)));
    return Log();
  }

  // Members are destroyed in reverse order, so the dialog goes before the host that opened it.
  // Keep the host declared first.
  CHeadlessHost host;
  CQuorvaneDlg dlg;
  CHeadlessWindow* window = nullptr;
};

TEST_F(InfoLog, StartsWithTheEightWelcomeLinesTheLastSelected) {
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[0], std::string(86, '-'));
  EXPECT_EQ(log[1], "--Welcome to Quorvane");
  EXPECT_EQ(log[2], "--Current Version: 1.0");
  EXPECT_EQ(log[3], "--Recently Updated: 03/17/2011");
  EXPECT_EQ(log[4], "--Detailed Introduction is in file: intro.doc");
  // rfind with position 0 can match only at the very start, so this is a prefix test. The wording
  // of the last three lines is left open.
  for (std::size_t i = 5; i < 8; ++i) EXPECT_EQ(log[i].rfind("--", 0), 0u) << log[i];
  EXPECT_EQ(window->GetCurSel(IDC_INFO_LIST), 7);
  EXPECT_EQ(dlg.m_nLogLines, 8u);
}

// The eight welcome lines are gone after the press, so a summary replaces the log instead of being
// added to it. The error is printed with six decimals, the weights and the width with two.
TEST_F(InfoLog, ShowInfoAtStartGivesTheDefaultSummary) {
  EXPECT_EQ(ShowInfo(), (std::vector<std::string>{
                            "Selected Algorithm: Second Order Gradient Algorithm",
                            "Number of Patterns: 0",
                            "Number of Inputs: 0",
                            "Number of Outputs: 0",
                            "Total Number of RBF Units: 0",
                            "Desired Error: 0.000100",
                            "Input Weight: selected as 1.00",
                            "Output Weight: selected as 1.00",
                            "Width: selected as 1.00",
                            "Center: randomly and uniquely selected from the input patterns",
                        }));
}

TEST_F(InfoLog, EachAlgorithmHasItsLines) {
  // The values have more digits than the summary prints, so that rounding shows: 0.00125 becomes
  // 0.0013, 0.98765 becomes 0.9877, and -0.555 becomes -0.56.
  dlg.m_nPatterns = 150;
  dlg.m_nInputs = 4;
  dlg.m_nOutputs = 1;
  dlg.m_nUnits = 7;
  dlg.m_nMaxUnits = 30;
  dlg.m_dLearningConst = 0.00125;
  dlg.m_dMomentum = 0.98765;
  CNetworkSetup& d = dlg.m_networkSetup;
  // A row holds mode, low, high and fixed value. Mode 0 gives the "randomly generated between"
  // text from low and high, mode 1 the "selected as" text from fixed. Passing the old fixed value
  // back leaves it unchanged.
  d.rows[0] = {0, -0.555, 1.5, d.rows[0].fixed};
  d.rows[1].mode = 1;
  d.rows[1].fixed = 2.344;
  d.rows[2] = {0, 0.1, 12, d.rows[2].fixed};
  window->SetText(IDC_DESIRED_ERROR, "0.0000004");  // the summary shows the field as typed

  const std::vector<std::string> common = {"Number of Patterns: 150", "Number of Inputs: 4",
                                           "Number of Outputs: 1", "Total Number of RBF Units: 7",
                                           "Desired Error: 0.000000"};
  const std::vector<std::string> rows = {"Input Weight: randomly generated between -0.56 and 1.50",
                                         "Output Weight: selected as 2.34",
                                         "Width: randomly generated between 0.10 and 12.00"};
  const char* centers[3] = {"Center: randomly generated in the same range of inputs",
                            "Center: randomly selected from the input patterns",
                            "Center: randomly and uniquely selected from the input patterns"};
  ASSERT_TRUE(HasCaseForEveryAlgorithm(kSummaryCases));
  for (const CSummaryCase& c : kSummaryCases) {
    SCOPED_TRACE(c.name);
    dlg.m_nAlgorithm = c.algorithm;
    // The remainder keeps the mode within the three centre texts, and the same expression picks
    // the expected text below.
    d.centerMode = c.algorithm % 3;
    std::vector<std::string> expected{std::string("Selected Algorithm: ") + c.name};
    expected.insert(expected.end(), common.begin(), common.end());
    if (!c.initialisationLines) {
      // Index 0 is the algorithm's name and the common lines follow from index 1, so index 4 is
      // the unit count. This algorithm reports m_nMaxUnits, 30, where the others report m_nUnits,
      // 7.
      expected[4] = "Total Number of RBF Units: 30";
    } else {
      if (c.learningConstantLine) expected.push_back("Learning Constant: 0.0013");
      if (c.momentumLine) expected.push_back("Momentum: 0.9877");
      expected.insert(expected.end(), rows.begin(), rows.end());
      expected.push_back(centers[c.algorithm % 3]);
    }
    EXPECT_EQ(ShowInfo(), expected);
  }
  // Only the control's text was set, so the member can have this value only if the press read the
  // field. From the second algorithm on, the field already holds "4e-07", which has to be read
  // back as the same number.
  EXPECT_EQ(dlg.m_dDesiredError.load(), 0.0000004);
  EXPECT_EQ(window->GetText(IDC_DESIRED_ERROR), "4e-07") << "the fields are shown again";
}

TEST_F(InfoLog, AParameterFileReplacesTheInitialisationLines) {
  dlg.m_networkSetup.fromFile = 1;
  ASSERT_TRUE(HasCaseForEveryAlgorithm(kSummaryCases));
  for (const CSummaryCase& c : kSummaryCases) {
    SCOPED_TRACE(c.name);
    dlg.m_nAlgorithm = c.algorithm;
    const std::vector<std::string> log = ShowInfo();
    if (!c.initialisationLines) {
      EXPECT_EQ(log.size(), 6u);
      continue;
    }
    // Seven is the name, the five common lines and the closing line; each true flag adds one.
    // First Order Gradient Method therefore has nine lines.
    ASSERT_EQ(log.size(), 7u + c.learningConstantLine + c.momentumLine);
    EXPECT_EQ(log.back(), "Read Parameters from file!");
  }
}

TEST_F(InfoLog, AnUnknownAlgorithmLeavesTheLogEmpty) {
  for (int outside : {AlgorithmCount(), -1}) {
    // The first pass empties the log, so without this line the second pass would start from an
    // empty list and prove nothing.
    dlg.AppendInfo("a line to remove");
    dlg.m_nAlgorithm = outside;
    window->Click(IDC_SHOW_INFO);
    EXPECT_EQ(window->GetCount(IDC_INFO_LIST), 0) << outside;
    EXPECT_EQ(dlg.m_nLogLines, 0u) << outside;
  }
}

TEST_F(InfoLog, TheLineAfterTheTwoThousandthEmptiesTheLog) {
  dlg.ClearInfo();
  for (int i = 0; i < 2000; ++i) dlg.AppendInfo("line " + std::to_string(i));
  ASSERT_EQ(window->GetCount(IDC_INFO_LIST), 2000);
  EXPECT_EQ(window->GetCurSel(IDC_INFO_LIST), 1999);
  EXPECT_EQ(window->GetItemText(IDC_INFO_LIST, 1999), "line 1999");
  // A full log of 2000 lines is kept as it is until the next append. That append clears the list
  // first and then adds its text, so the new line stands alone at index 0 and the counter restarts
  // at 1.
  dlg.AppendInfo("the 2001st");
  ASSERT_EQ(window->GetCount(IDC_INFO_LIST), 1);
  EXPECT_EQ(window->GetItemText(IDC_INFO_LIST, 0), "the 2001st");
  EXPECT_EQ(window->GetCurSel(IDC_INFO_LIST), 0);
  EXPECT_EQ(dlg.m_nLogLines, 1u);
}

}  // namespace

}  // namespace quorvane
