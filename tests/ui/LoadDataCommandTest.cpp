/*
 * Drives the load command of the main dialog through a headless host and checks what a load leaves
 * in the dialog's members, controls, log, class map and message boxes. A test writes a small text
 * file into a temporary folder, queues the answers to the file choice and to the data type dialog,
 * and then clicks the button. The answers must be queued before the click, because the dialogs
 * come up while the click is being handled. The fixture opens a new window for each test, so no
 * loaded data passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "support/TempFolder.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// A user at the main window with a folder of data files.
class LoadDataCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Recording is switched on before the window opens. The placeholder test later reads the
    // painted text back through LastPaint.
    host.SetPanelPaint(PanelPaint::Record);
    window = &host.Open(dlg);
  }

  // Chooses the file and answers the Data Set Information dialog with a type.
  void Load(const std::optional<std::string>& path, int dataType = 0) {
    host.AnswerFileChoice(path);
    // The type dialog is scripted only for a path that names an existing file, so a cancelled
    // choice and missing.txt queue no answer. The optional is tested first because an empty one
    // must not be dereferenced.
    if (path && std::filesystem::is_regular_file(*path))
      host.ExpectDialog(IDD_DATASET_INFO, [dataType](CHeadlessWindow& w) {
        // 0 stands for classification and any other value for approximation.
        w.Click(dataType == 0 ? IDC_INFO_CLASSIFICATION : IDC_INFO_APPROXIMATION);
        w.Click(kIdOk);
      });
    // A failed ASSERT returns from this helper only; the calling test goes on with its next
    // statement.
    ASSERT_TRUE(window->Click(IDC_LOAD_DATA));
    // Posted messages are delivered here, so that the checks after Load see their effect.
    host.PumpPosted();
  }

  // Copies the list row by row, so that a test can compare the whole log before and after a load
  // with one ==.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    for (int i = 0; i < window->GetCount(IDC_INFO_LIST); ++i)
      lines.push_back(window->GetItemText(IDC_INFO_LIST, i));
    return lines;
  }

  CHeadlessHost host;
  CTempFolder folder;
  // Declared after host and folder and therefore destroyed before them, so the dialog never
  // outlives the host it was opened on.
  CQuorvaneDlg dlg;
  // Points at the window that Open returned by reference; the fixture does not delete it.
  CHeadlessWindow* window = nullptr;
  const std::string xor4 = "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n";
};

TEST_F(LoadDataCommand, SuccessFillsTheStateTheFieldAndTheMap) {
  // Set by hand so that the 0 expected below can only come from the load, which makes an earlier
  // initialisation void.
  dlg.m_bInitialized = 1;
  ASSERT_NE(window->PanelView(IDC_CLASS_MAP), nullptr);
  // The count is compared with this start value and not with a fixed number, since the panel may
  // already have been painted.
  const int paintsBefore = window->PanelView(IDC_CLASS_MAP)->RepaintCount();
  Load(folder.Write("xor.txt", xor4));
  EXPECT_EQ(dlg.m_bDataLoaded, 1);
  EXPECT_EQ(dlg.m_bInitialized, 0);
  EXPECT_EQ(dlg.m_nPatterns, 4u);
  EXPECT_EQ(dlg.m_nInputs, 2u);
  EXPECT_EQ(dlg.m_nOutputs, 1u);
  EXPECT_EQ(window->GetText(IDC_TRAINING_SET), "xor");
  EXPECT_TRUE(host.Messages().empty());

  // The map holds the file by column: the rows 0 0 0, 0 1 1, 1 0 1 and 1 1 0 give X as 0 0 1 1, Y
  // as 0 1 0 1 and the class as 0 1 1 0.
  const CClassMapPlot::CState map = dlg.m_plotClassMap.Snapshot();
  EXPECT_EQ(map.m_bShow, 1u);
  EXPECT_EQ(map.m_aPatX.Values(), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(map.m_aPatY.Values(), (std::vector<double>{0, 1, 0, 1}));
  EXPECT_EQ(map.m_aPatClass.Values(), (std::vector<double>{0, 1, 1, 0}));
  EXPECT_EQ(map.m_dMaxX - map.m_dMinX, 1.0);
  EXPECT_EQ(map.m_dMaxOut, 1.0);
  EXPECT_GT(window->PanelView(IDC_CLASS_MAP)->RepaintCount(), paintsBefore);
}

TEST_F(LoadDataCommand, OtherDataSetsShowThePlaceholder) {
  struct Case {
    const char* name;
    std::string content;
    int dataType;
  };
  // Each case breaks one of the two conditions for the map: the first has two inputs but the wrong
  // type, the second the right type but three inputs.
  const Case cases[] = {{"two-input approximation", xor4, 1},
                        {"three-input classification", "0 0 0 0\r\n0 1 1 1\r\n1 0 1 0\r\n", 0}};
  for (const Case& c : cases) {
    // Every round begins with a data set that the map does show, so the 0 checked later is a real
    // change and not a leftover of the round before.
    Load(folder.Write("a.txt", xor4));
    ASSERT_EQ(dlg.m_plotClassMap.Snapshot().m_bShow, 1u);
    Load(folder.Write("b.txt", c.content), c.dataType);
    // The flag is 0 for the three-input file too, although classification was chosen in the
    // dialog. It must not be read as the plain answer of the user.
    EXPECT_EQ(dlg.m_bClassification, 0) << c.name;
    EXPECT_EQ(dlg.m_plotClassMap.Snapshot().m_bShow, 0u) << c.name;
    const CRecordingCanvas* paint = window->PanelView(IDC_CLASS_MAP)->LastPaint();
    ASSERT_NE(paint, nullptr);
    auto texts = paint->CallsOf(CanvasOp::CenteredText);
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0].text, "Only for Two-Dimensional Classification");
  }
}

TEST_F(LoadDataCommand, CancelAfterALoadLeavesNoUsableDataSet) {
  Load(folder.Write("xor.txt", xor4));
  ASSERT_EQ(dlg.m_bDataLoaded, 1);
  // An empty optional answers the file choice as a cancel. The counts were 4, 2 and 1 before it,
  // and the earlier data set is not kept.
  Load(std::nullopt);
  EXPECT_EQ(dlg.m_bDataLoaded, 0);
  EXPECT_EQ(dlg.m_nPatterns + dlg.m_nInputs + dlg.m_nOutputs, 0u);
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(LoadDataCommand, FailuresShowTheirMessageAndLeaveTheFieldAlone) {
  Load(folder.Write("good.txt", xor4));
  // Nothing was written under this name, so the open fails.
  Load(folder.Path() + "/missing.txt");
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, "Sorry, Cannot Open File!");
  // The member takes the new name even when the load fails, while the field on screen changes only
  // after a successful one. The two may therefore differ.
  EXPECT_EQ(dlg.m_strTrainingSet, "missing");
  EXPECT_EQ(window->GetText(IDC_TRAINING_SET), "good");

  host.ClearMessages();
  // Five numbers where two rows of three need six. The first line sets the width, two inputs and
  // one output, and two lines give two patterns.
  Load(folder.Write("short.txt", "1 2 3\r\n4 5\r\n"));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, "Data file is incompleted!");
  EXPECT_EQ(dlg.m_bDataLoaded, 0);
  // The counts of the refused file stay in the members, so only m_bDataLoaded tells whether there
  // is a data set to use.
  EXPECT_EQ(dlg.m_nPatterns, 2u);
  EXPECT_EQ(dlg.m_nInputs, 2u);
  EXPECT_EQ(window->GetText(IDC_TRAINING_SET), "good");
}

// A value that overflows a double is refused as an incomplete file is, with its line named
// (counted with the lines that hold no number), so nothing trains on infinities.
TEST_F(LoadDataCommand, AValueThatIsNotFiniteRefusesTheLoadAsAnIncompleteFileDoes) {
  Load(folder.Write("good.txt", xor4));
  host.ClearMessages();
  const std::string path =
      folder.Write("huge.txt", "x y class\r\n0 0 0\r\n0 -1e400 1\r\n1 0 1\r\n1 1 0\r\n");
  Load(path);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text,
            "The data file holds a value that is not a finite number on line 3: " + path);
  EXPECT_EQ(host.Messages()[0].style, kMsgIconStop);
  EXPECT_EQ(dlg.m_bDataLoaded, 0);
  // The heading row is not counted as a pattern, although it does count for the line number in the
  // message.
  EXPECT_EQ(dlg.m_nPatterns, 4u);
  EXPECT_EQ(dlg.m_nInputs, 2u);
  EXPECT_EQ(window->GetText(IDC_TRAINING_SET), "good");

  host.ClearMessages();
  // The refusal has to reach the next command as well: initialisation sees no data set and stops
  // with its own message.
  ASSERT_TRUE(window->Click(IDC_INITIALIZATION));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, "Please Load Data Set !");
}

TEST_F(LoadDataCommand, TheDataSetTypeIsOfferedAgainAtTheNextLoad) {
  Load(folder.Write("a.txt", xor4), 1);
  // Both start values differ from the expected ones, so the checks fail if the dialog never
  // appears.
  int checked = -1;
  int focus = kNoControlId;
  // Scripted by hand because Load would click a type, and here the choice left from the first load
  // is what is tested.
  host.AnswerFileChoice(folder.Write("b.txt", xor4));
  host.ExpectDialog(IDD_DATASET_INFO, [&checked, &focus](CHeadlessWindow& w) {
    checked = w.GetCheck(IDC_INFO_APPROXIMATION);
    focus = w.FocusId();
    w.PressEscape();  // closing without OK still lets the load go on
  });
  window->Click(IDC_LOAD_DATA);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(focus, IDC_INFO_APPROXIMATION) << "the focus is on the choice, not on a count";
  EXPECT_EQ(dlg.m_bDataLoaded, 1);
  // Escape leaves the offered type in force, so the second file is loaded as approximation like
  // the first.
  EXPECT_EQ(dlg.m_bClassification, 0);
}

TEST_F(LoadDataCommand, TheInfoDialogRefusesZeroCountsAndStaysOpen) {
  CDataSetInfoDlg& info = dlg.m_dlgDataSetInfo;
  struct Case {
    std::uint32_t inputs, outputs;
    const char* message;
  };
  // With both counts at zero only the message about the inputs appears, because they are checked
  // first.
  for (const Case& c : {Case{0, 1, "Number of Inputs Should Be Larger Than Zero"},
                        Case{2, 0, "Number of Outputs Should Be Larger Than Zero"},
                        Case{0, 0, "Number of Inputs Should Be Larger Than Zero"}}) {
    host.ClearMessages();
    // The dialog is run on its own without a file, so the counts it would get from a load are put
    // in directly.
    info.m_nInputs = c.inputs;
    info.m_nOutputs = c.outputs;
    bool stayedOpen = false;
    host.ExpectDialog(IDD_DATASET_INFO, [&stayedOpen](CHeadlessWindow& w) {
      w.Click(kIdOk);
      stayedOpen = !w.Ended();
      // The refused OK left the dialog open, and DoModal returns only once it is closed. Escape
      // does that and gives kIdCancel.
      w.PressEscape();
    });
    EXPECT_EQ(info.DoModal(), kIdCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, c.message);
  }
}

TEST_F(LoadDataCommand, StartUpState) {
  // These start values are relied on by other tests, such as index 2 for the Error Correction
  // Algorithm and one trial.
  EXPECT_EQ(window->GetCount(IDC_ALGORITHM), 5);
  EXPECT_EQ(window->GetItemText(IDC_ALGORITHM, 2), "Error Correction Algorithm");
  EXPECT_EQ(window->GetCurSel(IDC_ALGORITHM), 0);
  EXPECT_EQ(window->GetText(IDC_ITERATIONS), "200");
  EXPECT_EQ(window->GetText(IDC_DESIRED_ERROR), "0.0001");
  EXPECT_EQ(window->GetText(IDC_TRIALS), "1");
  EXPECT_FALSE(window->IsEnabled(IDC_VERIFICATION));
  EXPECT_FALSE(window->IsEnabled(IDC_ONLINE));
  EXPECT_EQ(window->GetCheck(IDC_VERIFY_TRAINING), 1);
  EXPECT_EQ(window->GetCheck(IDC_ONE_CURVE), 1);
  EXPECT_EQ(window->GetText(IDC_START_TRAINING), "Start Training");
  EXPECT_EQ(dlg.m_plotClassMap.Snapshot().m_bShow, 0u);
}

// The figures of the last run and a summary in the log describe the data set they came with:
// after any load they go, the figures to their start values and the summary written again for
// what is loaded now. The welcome lines stay until a summary replaces them.
TEST_F(LoadDataCommand, ALoadLeavesNoFigureOrSummaryOfTheEarlierDataSet) {
  const int figures[] = {IDC_CUR_ITERATION, IDC_PARTIAL_ERROR, IDC_PARTIAL_TIME, IDC_TOTAL_ERROR,
                         IDC_TOTAL_TIME};
  // Imitates a finished run without training: it fills the fields and the members with values
  // other than zero, so a reset that misses either of them shows.
  auto finishRun = [&] {
    for (int id : figures) dlg.SetItemText(id, "0.125");
    dlg.m_nCurIteration = 200;
    dlg.m_dPartialError = dlg.m_dTotalError = 0.125;
    dlg.m_dPartialTime = dlg.m_dTotalTime = 2.5;
  };
  const std::vector<std::string> welcome = Log();
  finishRun();
  Load(folder.Write("xor.txt", xor4));
  EXPECT_EQ(Log(), welcome);
  for (int id : figures) EXPECT_EQ(window->GetText(id), "0") << id;
  // All five were set to positive values by finishRun, so one sum covers them.
  EXPECT_EQ(dlg.m_nCurIteration + dlg.m_dPartialError + dlg.m_dPartialTime + dlg.m_dTotalError +
                dlg.m_dTotalTime,
            0.0);

  struct Case {
    const char* name;
    std::optional<std::string> file;
    const char* patternsLine;
    const char* inputsLine;
  };
  // The four columns of three.txt make three inputs and one output. The short file is refused but
  // still gives 2 and 2, the counts it leaves in the members.
  const Case cases[] = {
      {"a new data set", folder.Write("three.txt", "1 2 3 4\r\n5 6 7 8\r\n9 1 2 3\r\n"),
       "Number of Patterns: 3", "Number of Inputs: 3"},
      {"a cancelled load", std::nullopt, "Number of Patterns: 0", "Number of Inputs: 0"},
      {"an incomplete file", folder.Write("short.txt", "1 2 3\r\n4 5\r\n"), "Number of Patterns: 2",
       "Number of Inputs: 2"},
  };
  for (const Case& c : cases) {
    Load(folder.Write("xor.txt", xor4));
    // Writes a summary of the four xor patterns into the log, which the next load then has to
    // replace.
    ASSERT_TRUE(window->Click(IDC_SHOW_INFO));
    finishRun();
    Load(c.file, 1);
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 3u) << c.name;
    EXPECT_EQ(log[0], "Selected Algorithm: Second Order Gradient Algorithm") << c.name;
    EXPECT_EQ(log[1], c.patternsLine) << c.name;
    EXPECT_EQ(log[2], c.inputsLine) << c.name;
    for (int id : figures) EXPECT_EQ(window->GetText(id), "0") << c.name << " " << id;
    // The incomplete file raises a message, which must not stay for a later round.
    host.ClearMessages();
  }
}

TEST_F(LoadDataCommand, AFieldThatIsNoNumberIsReportedAndTheCommandGoesOn) {
  // The load reads the desired error before the iterations and the trials after them, so the bad
  // value sits between two good ones.
  window->Type(IDC_DESIRED_ERROR, "0.5");
  window->Type(IDC_ITERATIONS, "many");
  window->Type(IDC_TRIALS, "7");
  Load(folder.Write("xor.txt", xor4));
  ASSERT_GE(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, kMsgNotUnsigned);
  EXPECT_EQ(dlg.m_dDesiredError.load(), 0.5) << "fields before the bad one are taken";
  EXPECT_EQ(dlg.m_nTrials.load(), 1u) << "fields after the bad one keep their values";
  EXPECT_EQ(dlg.m_bDataLoaded, 1);
}

}  // namespace

}  // namespace quorvane
