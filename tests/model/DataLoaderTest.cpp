/*
 * Runs LoadDataFile on a headless host and checks what it leaves in the shared state and which
 * messages it shows. The tests first queue the file choice and, where the Data Set Information
 * dialog is to open, a script that answers it; the load then uses these answers as it runs, so
 * they must be queued before the call. A refused load still leaves its counts, arrays and names in
 * the state, and the loaded flag alone tells that there is no set to use.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/DataLoader.h"
#include "model/SharedState.h"
#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

// A null array counts as empty, so a case whose file yields no arrays can expect {}.
std::vector<double> Contents(const COwnedArray& array) {
  return array.IsNull() ? std::vector<double>{}
                        : std::vector<double>(array.Data(), array.Data() + array.Size());
}

// The user answers the Data Set Information dialog with a type and OK, then Escape if the
// dialog refuses OK.
void AnswerInfoDialog(CHeadlessHost& host, int dataType) {
  // This only queues the script, which runs later, inside LoadDataFile. The type is therefore
  // captured by value: the parameter is gone by then.
  host.ExpectDialog(IDD_DATASET_INFO, [dataType](CHeadlessWindow& w) {
    w.Click(dataType == 0 ? IDC_INFO_CLASSIFICATION : IDC_INFO_APPROXIMATION);
    w.Click(kIdOk);
    if (!w.Ended()) w.PressEscape();
  });
}

struct LoadCase {
  const char* name;
  std::string bytes;
  int dataType;
  LoadOutcome outcome;
  std::uint32_t patterns, inputs;
  std::vector<double> inputValues, targetValues;
  std::vector<std::string> messages;
  // The flag expected after the load, which is not simply the user's choice: with Classification
  // clicked, two inputs give 1 but three inputs give 0.
  std::uint8_t classification;
};

const std::string kIncomplete = "Data file is incompleted!";
const std::string kNoInputs = "Number of Inputs Should Be Larger Than Zero";

TEST(DataLoader, FilesOfEveryShape) {
  // In "1 2 3", "4 5 6 7", "8 9" the surplus 7 becomes the third target and the file loads. "Trial
  // 7 run 3" sets a shape of one input, so the 3 of the next line is left over and the file is
  // refused although both arrays are full. The NUL case gives its length explicitly, because a
  // string made from the bare literal would end at the NUL.
  const LoadCase cases[] = {
      {"two CR LF lines",
       "1 2 3\r\n4 5 6\r\n",
       0,
       LoadOutcome::Loaded,
       2,
       2,
       {1, 2, 4, 5},
       {3, 6},
       {},
       1},
      {"LF-only lines read the same",
       "1 2 3\n4 5 6\n",
       0,
       LoadOutcome::Loaded,
       2,
       2,
       {1, 2, 4, 5},
       {3, 6},
       {},
       1},
      {"any separators, no final line end",
       "\r\nx\r\n1\t2,3\r\n4;5  6",
       1,
       LoadOutcome::Loaded,
       2,
       2,
       {1, 2, 4, 5},
       {3, 6},
       {},
       0},
      {"odd tokens",
       "1-2 e 2.5e2\r\n+5 3 4\r\n",
       0,
       LoadOutcome::Loaded,
       2,
       2,
       {1, 0, 5, 3},
       {250, 4},
       {},
       1},
      {"text ends at a NUL byte",
       std::string("1 2 3\r\n4 5 6\r\n\0 7 8 9\r\n", 22),
       0,
       LoadOutcome::Loaded,
       2,
       2,
       {1, 2, 4, 5},
       {3, 6},
       {},
       1},
      {"three inputs are never a map",
       "1 2 3 4\r\n5 6 7 8\r\n",
       0,
       LoadOutcome::Loaded,
       2,
       3,
       {1, 2, 3, 5, 6, 7},
       {4, 8},
       {},
       0},
      {"one too many and one too few balance",
       "1 2 3\r\n4 5 6 7\r\n8 9\r\n",
       0,
       LoadOutcome::Loaded,
       3,
       2,
       {1, 2, 4, 5, 8, 9},
       {3, 6, 7},
       {},
       1},
      {"a later line one value short",
       "1 2 3\r\n4 5\r\n",
       0,
       LoadOutcome::Refused,
       2,
       2,
       {1, 2, 4, 5},
       {3, 0},
       {kIncomplete},
       1},
      {"a title with digits is a pattern line",
       "Trial 7 run 3\r\n1 2 3\r\n",
       0,
       LoadOutcome::Refused,
       2,
       1,
       {7, 1},
       {3, 2},
       {kIncomplete},
       0},
      {"surplus targets never pass the array",
       "1 2 3\r\n4 5 6 7 8\r\n9\r\n",
       0,
       LoadOutcome::Refused,
       3,
       2,
       {1, 2, 4, 5, 9, 0},
       {3, 6, 7},
       {kIncomplete},
       1},
      {"single values give no inputs",
       "5\r\n6\r\n",
       0,
       LoadOutcome::Refused,
       2,
       0,
       {},
       {},
       {kNoInputs},
       0},
      {"no number at all",
       "just words\r\n",
       0,
       LoadOutcome::Refused,
       0,
       0,
       {},
       {},
       {kIncomplete},
       0},
      {"empty file", "", 0, LoadOutcome::Refused, 0, 0, {}, {}, {kIncomplete}, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    CHeadlessHost host;
    CTempFolder folder;
    CSharedState state;
    CDataSetInfoDlg info;  // the window's, answered by the script
    // Set beforehand, so that the check for 0 below shows that a load drops the earlier
    // initialization, whether the file is accepted or refused.
    state.m_bInitialized = 1;
    host.AnswerFileChoice(folder.Write("set.txt", c.bytes));
    AnswerInfoDialog(host, c.dataType);

    EXPECT_EQ(LoadDataFile(state, info), c.outcome);
    EXPECT_EQ(state.m_nPatterns, c.patterns);
    EXPECT_EQ(state.m_nInputs, c.inputs);
    EXPECT_EQ(Contents(state.m_pInputs), c.inputValues);
    EXPECT_EQ(Contents(state.m_pTargets), c.targetValues);
    EXPECT_EQ(state.m_bClassification, c.classification);
    EXPECT_EQ(state.m_bInitialized, 0);
    std::vector<std::string> texts;
    for (const CMessageRecord& m : host.Messages()) {
      texts.push_back(m.text);
      EXPECT_EQ(m.caption, "Error");
      EXPECT_EQ(m.style, kMsgIconStop);
    }
    // Comparing whole lists also checks the number of messages and their order; a loaded file must
    // show none.
    EXPECT_EQ(texts, c.messages);
    // A refusal can leave the arrays partly filled, as {3, 0} for a line one value short, so code
    // that uses the set has to go by this flag and not by the arrays.
    if (c.outcome != LoadOutcome::Loaded) {
      EXPECT_EQ(state.m_bDataLoaded, 0);
    }
    // The name is the file's name without its extension, and it is set for refused files as well.
    EXPECT_EQ(state.m_strTrainingSet, "set");
  }
}

// However the user closes the dialog of a file of single values, the refusal is said once: by
// OK if it was pressed, else by the load.
TEST(DataLoader, AFileOfSingleValuesSaysItHasNoInputsOnce) {
  // Each OK shows the message again, and without an OK the load shows it: 0, 1 and 2 presses make
  // 1, 1 and 2 messages.
  const struct {
    const char* name;
    int okPresses;
    std::size_t messages;
  } cases[] = {{"Escape alone", 0, 1}, {"OK, then Escape", 1, 1}, {"OK twice, then Escape", 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CHeadlessHost host;
    CTempFolder folder;
    CSharedState state;
    CDataSetInfoDlg info;  // the window's, answered by the script
    host.AnswerFileChoice(folder.Write("single.txt", "5\r\n6\r\n7\r\n"));
    host.ExpectDialog(IDD_DATASET_INFO, [&c](CHeadlessWindow& w) {
      for (int i = 0; i < c.okPresses; ++i) w.Click(kIdOk);
      w.PressEscape();
    });
    EXPECT_EQ(LoadDataFile(state, info), LoadOutcome::Refused);
    EXPECT_EQ(state.m_bDataLoaded, 0);
    ASSERT_EQ(host.Messages().size(), c.messages);
    for (const CMessageRecord& m : host.Messages()) EXPECT_EQ(m.text, kNoInputs);
  }
}

TEST(DataLoader, TheDialogShowsTheCountsAndTheChooserTheFilter) {
  CHeadlessHost host;
  CTempFolder folder;
  CSharedState state;
  CDataSetInfoDlg info;  // the window's, answered by the script
  host.AnswerFileChoice(folder.Write("xor.dat", "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n"));
  std::vector<std::string> shown;
  // The texts are copied out while the dialog is open and compared once the load has returned.
  host.ExpectDialog(IDD_DATASET_INFO, [&shown](CHeadlessWindow& w) {
    shown = {w.GetText(IDC_INFO_INPUTS), w.GetText(IDC_INFO_OUTPUTS), w.GetText(IDC_INFO_PATTERNS)};
    w.Click(kIdOk);
  });
  ASSERT_EQ(LoadDataFile(state, info), LoadOutcome::Loaded);
  // Three numbers a line make two inputs and one output, and there are four lines.
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "4"}));
  ASSERT_EQ(host.FileRequests().size(), 1u);
  EXPECT_EQ(host.FileRequests()[0].defaultExtension, "txt");
  EXPECT_EQ(host.FileRequests()[0].filter,
            "Text files (*.txt)|*.txt|Data files (*.dat)|*.dat|All files (*.*)|*.*||");
  EXPECT_EQ(state.m_strTrainingSet, "xor");
  EXPECT_EQ(state.m_nOutputs, 1u);
}

TEST(DataLoader, CancelAndUnreadableFilesLeaveNoDataSet) {
  CHeadlessHost host;
  CTempFolder folder;
  CSharedState state;
  CDataSetInfoDlg info;  // the window's, answered by the script
  // The flag stands for an earlier set. The load gives that set up even when the user then cancels
  // the file choice.
  state.m_bDataLoaded = 1;
  host.AnswerFileChoice(std::nullopt);
  EXPECT_EQ(LoadDataFile(state, info), LoadOutcome::Cancelled);
  EXPECT_EQ(state.m_bDataLoaded, 0);
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_TRUE(host.UnscriptedDialogs().empty());

  // The second path is the folder itself: it exists but is no file to read, and must be refused
  // like a missing one.
  for (const std::string& path : {folder.Path() + "/missing.txt", folder.Path()}) {
    host.ClearMessages();
    // Raised again for each path, as the load before has cleared it.
    state.m_bDataLoaded = 1;
    host.AnswerFileChoice(path);
    EXPECT_EQ(LoadDataFile(state, info), LoadOutcome::CannotOpen) << path;
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, "Sorry, Cannot Open File!");
    EXPECT_EQ(state.m_bDataLoaded, 0);
    // The chosen path is kept although the file could not be opened.
    EXPECT_EQ(state.m_strDataPath, path);
    EXPECT_EQ(state.m_nPatterns + state.m_nInputs + state.m_nOutputs, 0u);
  }
}

}  // namespace

}  // namespace quorvane
