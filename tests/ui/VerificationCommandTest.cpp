// Verification through the headless host: the radios and a sample of every verification kind,
// the output files byte for byte for each described source, the refusals that leave both files
// empty, the grid dialogs' checks and kept values, grids too large to write, "output.txt"
// replaced whole, a stamped file of the same second, and the viewer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "results/VerificationKinds.h"
#include "support/OutputLines.h"
#include "support/TempFolder.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// Drives the verification command from a loaded data set and a hand-built network through to the
// two output files, then compares the files, the messages and the viewer requests. The usual order
// is Load, SetNetwork, which sizes its arrays from the inputs just loaded, the radio, the scripted
// answers, and last Verify, whose click runs the whole command. The tests work through the
// fixture's host, temporary folder and dialog object. The clock stands at kNoon unless a test
// hands out the readings of Seconds, so the name of the first stamped file is known beforehand.
const CLocalTime kNoon{2011, 3, 19, 9, 5, 7};
// The name joins the clock fields of kNoon without zero padding: hour 9, minute 5 and second 7
// give 957.
const char* const kStampedName = "2011319_957_output.txt";

// Binary mode keeps the carriage returns, so comparisons are byte for byte. A file that cannot be
// opened also reads as an empty string, so an empty result alone does not show that the file
// exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Successive clock readings one second apart from kNoon, one per verification, so that every
// verification of a test gets a stamped file of its own at once.
std::vector<CLocalTime> Seconds(int count) {
  // Nothing carries into the minute: the readings start at second 7, so a count up to 53 keeps
  // them within the same minute.
  std::vector<CLocalTime> times;
  for (int i = 0; i < count; ++i) {
    CLocalTime t = kNoon;
    t.second += i;
    times.push_back(t);
  }
  return times;
}

// Formats as the output files do, with six decimals, so that expected lines can be built from
// computed values. The buffer would cut a text longer than 63 characters.
std::string Fixed6(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

class VerificationCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetExecutableFolder(folder.Path());
    host.SetLocalTime(kNoon);
    // The fixture only borrows the window that the host hands back; the folder and the clock are
    // set before it opens.
    window = &host.Open(dlg);
  }
  // The file answer and the dialog script are set before the click, because loading is finished
  // when the click returns. A failed ASSERT leaves only this helper, not the calling test, as in
  // the other helpers here.
  void Load(const std::string& bytes) {
    host.AnswerFileChoice(folder.Write("set.txt", bytes));
    host.ExpectDialog(IDD_DATASET_INFO, [](CHeadlessWindow& w) { w.Click(kIdOk); });
    ASSERT_TRUE(window->Click(IDC_LOAD_DATA));
    ASSERT_EQ(dlg.m_bDataLoaded, 1);
  }
  // One unit over N inputs with input weights 1, center 0 and width 1, weight 1 and the bias:
  // y = bias + exp(-|x|^2). Verification is enabled as after a run that ended by itself.
  void SetNetwork(double bias, std::uint32_t units = 1) {
    // The input count comes from the dialog, so a data set has to be loaded first. Loading another
    // one later leaves these arrays at their old size, which the refusal test relies on.
    const std::uint32_t N = dlg.m_nInputs;
    dlg.m_nUnits = units;
    ASSERT_TRUE(dlg.m_pInWeights.Allocate(units * N));
    ASSERT_TRUE(dlg.m_pCenters.Allocate(units * N));
    ASSERT_TRUE(dlg.m_pWidths.Allocate(units));
    // One more weight than units: the bias sits at index 0 and the weight of unit h at h + 1. With
    // zero units only the bias is left, and the output is the same at every point.
    ASSERT_TRUE(dlg.m_pOutWeights.Allocate(units + 1));
    for (std::size_t i = 0; i < dlg.m_pInWeights.Size(); ++i) dlg.m_pInWeights[i] = 1.0;
    for (std::uint32_t h = 0; h < units; ++h) dlg.m_pWidths[h] = 1.0;
    dlg.m_pOutWeights[0] = bias;
    for (std::uint32_t h = 0; h < units; ++h) dlg.m_pOutWeights[h + 1] = 1.0;
    // No training runs here, so the button is enabled by hand; a click on a disabled control
    // returns false, and Verify would fail.
    dlg.EnableItem(IDC_VERIFICATION, true);
  }
  void Mode(int radio) { ASSERT_TRUE(window->Click(radio)); }
  // The click runs the command with its modal dialogs, so file answers and dialog scripts have to
  // be in place before it.
  void Verify() { ASSERT_TRUE(window->Click(IDC_VERIFICATION)); }
  void ExpectGrid1D(const std::string& min, const std::string& max, const std::string& points) {
    // Captured by value: the script runs later, inside Verify, when the parameters of this helper
    // and the temporary strings behind them are gone.
    host.ExpectDialog(IDD_TEST_1D, [=](CHeadlessWindow& w) {
      w.Type(IDC_TEST1D_MIN, min);
      w.Type(IDC_TEST1D_MAX, max);
      w.Type(IDC_TEST1D_POINTS, points);
      w.Click(kIdOk);
    });
  }
  // Both axes are fixed to 0 through 1 and only the point counts vary, so 3 points give the
  // coordinates 0, 0.5 and 1.
  void ExpectGrid2D(const std::string& xPoints, const std::string& yPoints) {
    host.ExpectDialog(IDD_TEST_2D, [=](CHeadlessWindow& w) {
      w.Type(IDC_TEST2D_XMIN, "0");
      w.Type(IDC_TEST2D_XMAX, "1");
      w.Type(IDC_TEST2D_XPOINTS, xPoints);
      w.Type(IDC_TEST2D_YMIN, "0");
      w.Type(IDC_TEST2D_YMAX, "1");
      w.Type(IDC_TEST2D_YPOINTS, yPoints);
      w.Click(kIdOk);
    });
  }
  // Reads the file of the first kNoon reading only. After a second verification in the same test,
  // Latest shows the newer output.
  std::string Stamped() const { return ReadAll(folder.Path() + "/" + kStampedName); }
  std::string Latest() const { return ReadAll(folder.Path() + "/output.txt"); }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(folder.Path() + "/" + name);
  }

  // The host is declared before the dialog object and so outlives it, because members are
  // destroyed in reverse order.
  CHeadlessHost host;
  CTempFolder folder;
  CQuorvaneDlg dlg;
  CHeadlessWindow* window = nullptr;
  // The last number of each line is the target; the ones before it are the inputs.
  const std::string twoInputs = "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n";
  const std::string oneInput = "0 0\r\n1 1\r\n";
};

// A data set of n inputs, its patterns' values counting up.
std::string DataSetOf(std::uint32_t inputs, int patterns) {
  std::string text;
  for (int p = 0; p < patterns; ++p) {
    // The loop runs one past the inputs to add the target. For 2 inputs and 3 patterns the lines
    // are 0 1 2, then 1 2 0, then 2 0 1.
    for (std::uint32_t i = 0; i <= inputs; ++i) text += std::to_string((p + i) % 3) + " ";
    text += "\r\n";
  }
  return text;
}

// Every row of the table from the last to the first and the last again, each radio checked
// alone and its row's index the mode.
TEST_F(VerificationCommand, TheRadiosKeepExactlyOneSourceChecked) {
  EXPECT_EQ(dlg.m_nVerifyMode, kVerifyTraining);
  const int last = static_cast<int>(VerificationKinds().size()) - 1;
  std::vector<int> modes;
  for (int mode = last; mode >= 0; --mode) modes.push_back(mode);
  modes.push_back(last);
  for (int mode : modes) {
    Mode(VerificationKindAt(mode).radio);
    EXPECT_EQ(dlg.m_nVerifyMode, mode);
    // Looks at every radio after each change, so one that stayed checked from the mode before is
    // caught as well.
    for (int m = 0; IsVerificationKind(m); ++m)
      EXPECT_EQ(window->GetCheck(VerificationKindAt(m).radio), m == mode ? 1 : 0) << mode;
  }
}

// Each kind as a user picks it: its radio, then the testing file or its grid dialog with two
// points from 0 to 1 on every axis. Both files get one line per pattern of the sample, of the
// data set's inputs, and the viewer shows the stamped one.
TEST_F(VerificationCommand, EveryKindWritesALinePerPatternOfItsSample) {
  const std::vector<CVerificationKind> kinds(VerificationKinds().begin(),
                                             VerificationKinds().end());
  // One reading per kind; with a standing clock the later kinds would get numbered names instead.
  host.SetLocalTimes(Seconds(static_cast<int>(kinds.size())));
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const CVerificationKind& kind = kinds[k];
    SCOPED_TRACE(kind.scriptName);
    const bool grid = kind.sample == VerifySample::Grid;
    // A grid kind refuses a data set whose input count is not its own, so the set is built to fit;
    // the other kinds use two inputs.
    const std::uint32_t inputs = grid ? kind.grid.inputs : 2;
    Load(DataSetOf(inputs, 5));
    SetNetwork(0.5);
    Mode(kind.radio);
    // The expected line count: 5 for the training patterns, 3 for the testing file, and for a grid
    // two points per axis, so 2 lines for one input and 4 for two.
    std::size_t count = 5;
    if (kind.sample == VerifySample::TestingFile) {
      host.AnswerFileChoice(folder.Write("testing.txt", DataSetOf(inputs, 3)));
      count = 3;
    } else if (grid) {
      const CGridDlg& dialog = kind.grid.dialog(dlg);
      // The edits come in threes per axis, minimum, maximum and points, so the index modulo 3
      // picks 0, 1 or 2 as the text. Two axes are filled with 0 1 2 0 1 2.
      host.ExpectDialog(dialog.Template().id, [edits = dialog.Edits()](CHeadlessWindow& w) {
        for (std::size_t i = 0; i < edits.size(); ++i)
          w.Type(edits[i], i % 3 == 2 ? "2" : i % 3 == 1 ? "1" : "0");
        w.Click(kIdOk);
      });
      count = std::size_t{1} << inputs;
    }
    host.ClearMessages();
    Verify();
    EXPECT_TRUE(host.Messages().empty());
    const auto lines = ReadOutputLines(folder.Path() + "/output.txt", inputs);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), count);
    // The list of opened files grows over the whole loop, so k + 1 entries mean that each kind
    // opened exactly one.
    ASSERT_EQ(host.OpenedInViewer().size(), k + 1);
    EXPECT_EQ(ReadAll(host.OpenedInViewer().back()), ReadAll(folder.Path() + "/output.txt"));
  }
}

TEST_F(VerificationCommand, TrainingPatternsGiveOneTabEndedLinePerPatternInBothFiles) {
  std::string data;
  std::string expected;
  for (int p = 0; p < 10; ++p) {
    // The inputs have one decimal, so writing them to the data file with six loses nothing that
    // shows in the output.
    const double x1 = p * 0.1, x2 = 1.0 - p * 0.2, t = p % 2;
    data += Fixed6(x1) + " " + Fixed6(x2) + " " + Fixed6(t) + "\r\n";
    // The network of SetNetwork worked out by hand. For p = 0 the inputs are 0 and 1 and the
    // target is 0, so y = 0.5 + exp(-1) = 0.867879 and the last column, target minus output, is
    // -0.867879.
    const double y = 0.5 + std::exp(-(x1 * x1 + x2 * x2));
    expected += Fixed6(x1) + "\t" + Fixed6(x2) + "\t" + Fixed6(t) + "\t" + Fixed6(y) + "\t" +
                Fixed6(t - y) + "\t\r\n";
  }
  Load(data);
  SetNetwork(0.5);
  Verify();
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(Stamped(), expected);
  EXPECT_EQ(Latest(), expected);
  ASSERT_EQ(host.OpenedInViewer().size(), 1u);
  EXPECT_EQ(host.OpenedInViewer()[0], folder.Path() + "/" + kStampedName);
}

TEST_F(VerificationCommand, TheOneDimensionalGridRunsFromMinimumToMaximum) {
  Load(oneInput);
  SetNetwork(0.0);
  Mode(IDC_VERIFY_1D);
  ExpectGrid1D("-1", "1", "5");
  Verify();
  // Five points from -1 to 1 lie (1 - -1) / (5 - 1) = 0.5 apart. A grid point has no target, so
  // that column is 0 and the error is the negated output: at -0.5 the output is exp(-0.25) =
  // 0.778801.
  const std::string expected =
      "-1.000000\t0.000000\t0.367879\t-0.367879\t\r\n"
      "-0.500000\t0.000000\t0.778801\t-0.778801\t\r\n"
      "0.000000\t0.000000\t1.000000\t-1.000000\t\r\n"
      "0.500000\t0.000000\t0.778801\t-0.778801\t\r\n"
      "1.000000\t0.000000\t0.367879\t-0.367879\t\r\n";
  EXPECT_EQ(Stamped(), expected);
  EXPECT_EQ(Latest(), expected);
}

TEST_F(VerificationCommand, TheTwoDimensionalGridPutsXOutside) {
  Load(twoInputs);
  SetNetwork(0.25, 0);  // no units: every output is the bias
  Mode(IDC_VERIFY_2D);
  ExpectGrid2D("3", "2");
  Verify();
  std::string expected;
  // The outer loop is x, so y changes fastest: 3 by 2 points give six lines, and the first two
  // share x = 0.
  for (const char* x : {"0.000000", "0.500000", "1.000000"})
    for (const char* y : {"0.000000", "1.000000"})
      expected += std::string(x) + "\t" + y + "\t0.000000\t0.250000\t-0.250000\t\r\n";
  EXPECT_EQ(Stamped(), expected);
  EXPECT_EQ(Latest(), expected);
}

// With one point there is no interval to divide the range by: points - 1 is zero. The axis then
// has to give its minimum and not a value that is no number.
TEST_F(VerificationCommand, AnAxisOfOnePointGivesItsMinimum) {
  host.SetLocalTimes(Seconds(2));
  Load(twoInputs);
  SetNetwork(0.25, 0);
  Mode(IDC_VERIFY_2D);
  ExpectGrid2D("1", "2");
  Verify();
  EXPECT_EQ(Stamped(),
            "0.000000\t0.000000\t0.000000\t0.250000\t-0.250000\t\r\n"
            "0.000000\t1.000000\t0.000000\t0.250000\t-0.250000\t\r\n");

  Load(oneInput);
  SetNetwork(0.0);
  Mode(IDC_VERIFY_1D);
  ExpectGrid1D("-1", "1", "1");
  Verify();
  // The second verification took the next clock reading, so kStampedName still holds the first
  // output and the new one is read from output.txt.
  EXPECT_EQ(Latest(), "-1.000000\t0.000000\t0.367879\t-0.367879\t\r\n");
}

TEST_F(VerificationCommand, ATestingFileIsReadByThePatternLineRules) {
  Load(twoInputs);
  SetNetwork(0.0, 0);
  Mode(IDC_VERIFY_TESTING);
  // The line of letters and the empty line are skipped, and commas and semicolons separate numbers
  // as spaces do. That leaves two patterns; with no units and a bias of 0 each error equals its
  // target.
  host.AnswerFileChoice(folder.Write("test.txt", "a b c\r\n1 2 3\r\n\r\n4,5;6\r\n"));
  Verify();
  // Loading the data set made the first file request, so the testing file's is at index 1.
  ASSERT_EQ(host.FileRequests().size(), 2u);
  EXPECT_EQ(host.FileRequests()[1].defaultExtension, "txt");
  EXPECT_EQ(host.FileRequests()[1].filter,
            "Text files (*.txt)|*.txt|Data files (*.dat)|*.dat|All files (*.*)|*.*||");
  EXPECT_EQ(Stamped(),
            "1.000000\t2.000000\t3.000000\t0.000000\t3.000000\t\r\n"
            "4.000000\t5.000000\t6.000000\t0.000000\t6.000000\t\r\n");
}

// Each refusal ends the command after both files were made: they stay empty, nothing is shown.
// Every grid kind refuses a data set of other inputs than its own.
TEST_F(VerificationCommand, RefusalsLeaveBothFilesEmpty) {
  struct Case {
    std::string name;
    int radio;
    std::string data;
    std::optional<std::string> testingFile;  // contents; nullopt: the chooser is cancelled
    const char* message;                     // null: none
    unsigned style;
  };
  const std::string threeInputs = "0 0 0 1\r\n1 1 1 0\r\n";
  // The title with an e is refused although the testing file test skips a line of other letters: a
  // title is not skipped merely for being text. Every testing file that is given differs from the
  // three numbers per line that two inputs and a target need, if only in one later line. The list
  // is not const because the grid kinds are added below.
  std::vector<Case> cases = {
      {"testing file cancelled", IDC_VERIFY_TESTING, twoInputs, std::nullopt, nullptr, 0},
      {"one number too many", IDC_VERIFY_TESTING, twoInputs, "1 2 3 4\r\n",
       "Training Data does not match the testing data!", kMsgIconStop},
      {"one number too few", IDC_VERIFY_TESTING, twoInputs, "1 2\r\n",
       "Training Data does not match the testing data!", kMsgIconStop},
      {"a later line too short", IDC_VERIFY_TESTING, twoInputs, "1 2 3\r\n4 5\r\n7 8 9\r\n",
       "Training Data does not match the testing data!", kMsgIconStop},
      {"a later line too long", IDC_VERIFY_TESTING, twoInputs, "1 2 3\r\n4 5 6 7\r\n",
       "Training Data does not match the testing data!", kMsgIconStop},
      {"a title with an e", IDC_VERIFY_TESTING, twoInputs, "time value\r\n1 2 3\r\n",
       "Training Data does not match the testing data!", kMsgIconStop},
      {"no pattern line", IDC_VERIFY_TESTING, twoInputs, "",
       "Training Data does not match the testing data!", kMsgIconStop},
      {"a data set wider than the network",
       IDC_VERIFY_TRAINING,
       threeInputs,
       {},
       "Please Initial Parameters",
       kMsgIconStop},
  };
  // Taking the kinds from the table covers a grid kind added later. A grid of one input gets the
  // two-input set and any other grid the one-input set, so the counts always differ.
  for (const CVerificationKind& kind : VerificationKinds())
    if (kind.sample == VerifySample::Grid)
      cases.push_back({std::string(kind.scriptName) + " grid on other inputs", kind.radio,
                       kind.grid.inputs == 1 ? twoInputs : oneInput, std::nullopt,
                       kind.grid.wrongInputs, kMsgIconStop});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The network is always built for two inputs first; loading the case's own data afterwards is
    // what makes the two disagree.
    Load(twoInputs);
    SetNetwork(0.0);
    if (c.data != twoInputs) Load(c.data);  // the network stays as it was
    // Old contents make the check below meaningful: output.txt has to be emptied, not just be
    // missing.
    folder.Write("output.txt", "an earlier verification\r\n");
    Mode(c.radio);
    if (c.radio == IDC_VERIFY_TESTING)
      host.AnswerFileChoice(c.testingFile ? std::optional(folder.Write("t.txt", *c.testingFile))
                                          : std::nullopt);
    host.ClearMessages();
    Verify();
    if (c.message) {
      ASSERT_EQ(host.Messages().size(), 1u);
      EXPECT_EQ(host.Messages()[0].text, c.message);
      EXPECT_EQ(host.Messages()[0].caption, "Error");
      EXPECT_EQ(host.Messages()[0].style, c.style);
    } else {
      EXPECT_TRUE(host.Messages().empty());
    }
    // Checked apart from the contents, because ReadAll gives an empty string for a missing file
    // too.
    EXPECT_TRUE(Exists(kStampedName));
    EXPECT_EQ(Stamped(), "");
    EXPECT_EQ(Latest(), "");
    EXPECT_TRUE(host.OpenedInViewer().empty());
    // The clock stands still, so a file left here would push the next case to a numbered name and
    // Stamped would read the wrong one.
    std::filesystem::remove(folder.Path() + "/" + kStampedName);
  }
}

// A file that cannot be opened is told apart from one that does not match: another text, and the
// exclamation icon in place of the stop icon.
TEST_F(VerificationCommand, AMissingTestingFileIsReportedWithTheExclamationIcon) {
  Load(twoInputs);
  SetNetwork(0.0);
  Mode(IDC_VERIFY_TESTING);
  host.AnswerFileChoice(folder.Path() + "/missing.txt");
  Verify();
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, "Data file opening failed");
  EXPECT_EQ(host.Messages()[0].style, kMsgIconExclamation);
  EXPECT_EQ(Latest(), "");
}

TEST_F(VerificationCommand, GridDialogsCheckTheirFieldsAndKeepThemForTheNextUse) {
  struct Case {
    std::string xMin, xMax, xPoints, yMin, yMax, yPoints;
    const char* message;
  };
  // Each case breaks one rule and expects one message. Equal limits are refused too, so the
  // maximum has to be strictly larger. From -1e308 to 1e308 both limits fit a double, but their
  // difference of 2e308 exceeds its largest value, about 1.8e308.
  const Case cases[] = {
      {"1", "1", "2", "0", "1", "2", "X: maximum value should be larger than minimum value!"},
      {"0", "1", "2", "2", "1", "2", "Y: maximum value should be larger than minimum value!"},
      {"0", "1", "0", "0", "1", "2", "Number of points should be larger than zero!"},
      {"0", "1", "2", "0", "1", "0", "Number of points should be larger than zero!"},
      {"-1e308", "1e308", "5", "0", "1", "2",
       "X: the range from minimum to maximum value is too large!"},
      {"0", "1", "2", "-1e308", "1e308", "2",
       "Y: the range from minimum to maximum value is too large!"},
  };
  for (const Case& c : cases) {
    // The dialog is run directly and not through Verify, so these cases write no output files.
    // Capturing by reference works because the script runs inside the DoModal call of the same
    // iteration.
    host.ExpectDialog(IDD_TEST_2D, [&](CHeadlessWindow& w) {
      w.Type(IDC_TEST2D_XMIN, c.xMin);
      w.Type(IDC_TEST2D_XMAX, c.xMax);
      w.Type(IDC_TEST2D_XPOINTS, c.xPoints);
      w.Type(IDC_TEST2D_YMIN, c.yMin);
      w.Type(IDC_TEST2D_YMAX, c.yMax);
      w.Type(IDC_TEST2D_YPOINTS, c.yPoints);
      host.ClearMessages();
      w.Click(kIdOk);
      // A refused OK must leave the dialog open with its fields; the script then has to cancel, or
      // the modal call would not end by its own doing.
      EXPECT_FALSE(w.Ended()) << c.message;
      ASSERT_EQ(host.Messages().size(), 1u);
      EXPECT_EQ(host.Messages()[0].text, c.message);
      w.Click(kIdCancel);
    });
    EXPECT_EQ(dlg.m_dlgTest2D.DoModal(), kIdCancel);
  }

  // The same rules on one axis, with texts that name no axis. The last case asks for only the two
  // end points and is still refused, since 3.4e308 overflows as well.
  const struct {
    std::string min, max, points;
    const char* message;
  } oneD[] = {
      {"2", "1", "3", "Maximum value should be larger than minimum value!"},
      {"1", "1", "3", "Maximum value should be larger than minimum value!"},
      {"0", "1", "0", "Number of points should be larger than zero!"},
      {"-1e308", "1e308", "5", "The range from minimum to maximum value is too large!"},
      {"-1.7e308", "1.7e308", "2", "The range from minimum to maximum value is too large!"}};
  for (const auto& c : oneD) {
    host.ExpectDialog(IDD_TEST_1D, [&](CHeadlessWindow& w) {
      w.Type(IDC_TEST1D_MIN, c.min);
      w.Type(IDC_TEST1D_MAX, c.max);
      w.Type(IDC_TEST1D_POINTS, c.points);
      host.ClearMessages();
      w.Click(kIdOk);
      EXPECT_FALSE(w.Ended()) << c.message;
      ASSERT_EQ(host.Messages().size(), 1u);
      EXPECT_EQ(host.Messages()[0].text, c.message);
      w.Click(kIdCancel);
    });
    EXPECT_EQ(dlg.m_dlgTest1D.DoModal(), kIdCancel);
  }

  // Values accepted once are offered again the next time.
  host.SetLocalTimes(Seconds(4));
  Load(oneInput);
  SetNetwork(0.0);
  Mode(IDC_VERIFY_1D);
  ExpectGrid1D("-2.5", "4", "7");
  Verify();
  // The script checks what the fields show on opening and then cancels, so this verification adds
  // no lines.
  host.ExpectDialog(IDD_TEST_1D, [](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetText(IDC_TEST1D_MIN), "-2.5");
    EXPECT_EQ(w.GetText(IDC_TEST1D_MAX), "4");
    EXPECT_EQ(w.GetText(IDC_TEST1D_POINTS), "7");
    w.Click(kIdCancel);
  });
  Verify();
  Load(twoInputs);
  SetNetwork(0.0);
  Mode(IDC_VERIFY_2D);
  ExpectGrid2D("3", "4");
  Verify();
  host.ExpectDialog(IDD_TEST_2D, [](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetText(IDC_TEST2D_XMAX), "1");
    EXPECT_EQ(w.GetText(IDC_TEST2D_XPOINTS), "3");
    EXPECT_EQ(w.GetText(IDC_TEST2D_YPOINTS), "4");
    w.Click(kIdCancel);
  });
  Verify();
  EXPECT_TRUE(host.UnscriptedDialogs().empty());
}

// The grid's size is checked before anything is written: (2^32 - 1)^2 points take at least
// 94 bytes each in the two files, about 1.7 ZB, more than any disk holds.
TEST_F(VerificationCommand, AGridWhoseOutputCannotFitIsRefusedWithItsSize) {
  Load(twoInputs);
  SetNetwork(0.0);
  Mode(IDC_VERIFY_2D);
  folder.Write("output.txt", "an earlier verification\r\n");
  // The least a line can take is five fields of 8 characters with a tab each, plus the line end: 5
  // x 9 + 2 = 47 bytes, or 94 in both files. About 1.84e19 points times 94 is 1.73e21 bytes, shown
  // as 1.7 ZB.
  host.ExpectDialog(IDD_TEST_2D, [this](CHeadlessWindow& w) {
    for (int id : {IDC_TEST2D_XMIN, IDC_TEST2D_YMIN}) w.Type(id, "0");
    for (int id : {IDC_TEST2D_XMAX, IDC_TEST2D_YMAX}) w.Type(id, "1");
    for (int id : {IDC_TEST2D_XPOINTS, IDC_TEST2D_YPOINTS}) w.Type(id, "4294967295");
    w.Click(kIdOk);
    EXPECT_FALSE(w.Ended()) << "the dialog stays open for a smaller grid";
    ASSERT_EQ(host.Messages().size(), 1u);
    // The free space in the middle of the message differs from machine to machine, so only its
    // beginning and its end are compared.
    const std::string& text = host.Messages()[0].text;
    EXPECT_EQ(text.rfind("The output files of this grid take at least 1.7 ZB, more than the ", 0),
              0u)
        << text;
    EXPECT_TRUE(text.ends_with(" free in " + folder.Path() + ".")) << text;
    EXPECT_EQ(host.Messages()[0].style, kMsgIconStop);
    w.Click(kIdCancel);
  });
  Verify();
  // Still the one message from the script: cancelling the dialog afterwards adds none.
  EXPECT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(Stamped(), "");
  EXPECT_EQ(Latest(), "") << "a verification that ends early empties output.txt";
  EXPECT_TRUE(host.OpenedInViewer().empty());
}

// While the lines are written "output.txt" still holds the verification before, whole; the
// new output replaces it at once at the end, and no draft stays behind.
TEST_F(VerificationCommand, OutputTxtIsReplacedWholeAtTheEnd) {
  Load(oneInput);
  SetNetwork(0.0);
  Mode(IDC_VERIFY_1D);
  const std::string earlier = "an earlier verification\r\n";
  folder.Write("output.txt", earlier);
  // The check after OK runs while the script is still in control, when the grid is accepted but
  // its lines have not yet replaced the old output.
  host.ExpectDialog(IDD_TEST_1D, [&](CHeadlessWindow& w) {
    w.Type(IDC_TEST1D_MIN, "-1");
    w.Type(IDC_TEST1D_MAX, "1");
    w.Type(IDC_TEST1D_POINTS, "3");
    w.Click(kIdOk);
    EXPECT_EQ(Latest(), earlier) << "the files are made before the grid is asked for";
  });
  Verify();
  const std::string expected =
      "-1.000000\t0.000000\t0.367879\t-0.367879\t\r\n"
      "0.000000\t0.000000\t1.000000\t-1.000000\t\r\n"
      "1.000000\t0.000000\t0.367879\t-0.367879\t\r\n";
  EXPECT_EQ(Latest(), expected);
  EXPECT_EQ(Stamped(), expected);
  // Lists the whole folder, so a leftover draft of any name would show up as an extra entry. The
  // names are sorted because a directory iterator promises no order.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{kStampedName, "output.txt", "set.txt"}));
}

TEST_F(VerificationCommand, ALaterVerificationInTheSameSecondKeepsTheEarlierFile) {
  Load(oneInput);
  SetNetwork(0.0);
  Verify();
  const std::string first = Stamped();
  // Without this, the later comparison could pass on two empty strings.
  ASSERT_FALSE(first.empty());
  // The network stays, as this set also has one input. At x = 3 the output is exp(-9) = 0.000123,
  // which cannot be mistaken for a line of the first run.
  Load("3 0\r\n");
  Verify();
  EXPECT_EQ(Stamped(), first) << "the earlier output is not emptied";
  // The clock has not moved, so the second file gets a 2 between the time and the rest of the
  // name.
  EXPECT_EQ(ReadAll(folder.Path() + "/2011319_957_2_output.txt"),
            "3.000000\t0.000000\t0.000123\t-0.000123\t\r\n");
  EXPECT_EQ(Latest(), "3.000000\t0.000000\t0.000123\t-0.000123\t\r\n")
      << "output.txt holds the latest verification only";
}

TEST_F(VerificationCommand, WithoutAViewerThePathIsShown) {
  host.SetViewerAvailable(false);
  Load(oneInput);
  SetNetwork(0.0);
  Verify();
  ASSERT_EQ(host.Messages().size(), 1u);
  // Only the path is looked for, so the wording around it can change. The output itself is written
  // even though nothing can show it.
  EXPECT_NE(host.Messages()[0].text.find(folder.Path() + "/" + kStampedName), std::string::npos);
  EXPECT_FALSE(Stamped().empty());
}

}  // namespace

}  // namespace quorvane
