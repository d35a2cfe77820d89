// Bad values typed into the window and bad data given to a run, through the headless host with
// the worker really running: every number field refuses what is not its number and keeps its
// stored value, and runs on overflowing, constant or tiny data end, keep the window usable and
// lose nothing already computed.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/training/StateOperations.h"
#include "results/VerificationKinds.h"
#include "support/MainWindowSession.h"
#include "support/OutputLines.h"

namespace quorvane {

namespace {

enum class Kind { Unsigned, Double };

const std::vector<std::string> kNotUnsigned = {
    "abc", "", "-1", "-0", "1.5", "1e3", "12ab", "4294967296", "99999999999999999999999999"};
const std::vector<std::string> kNotDouble = {"abc", "",      "1e999", "-1e999", "nan",
                                             "inf", "1.5.2", "--1",   "0x10"};

const std::vector<std::string>& BadTexts(Kind kind) {
  return kind == Kind::Unsigned ? kNotUnsigned : kNotDouble;
}
const char* RefusalOf(Kind kind) {
  return kind == Kind::Unsigned ? kMsgNotUnsigned : kMsgNotNumber;
}

constexpr CPoint kOnIterationPlot{200, 100};
constexpr CPoint kOnSummaryPlot{200, 400};

class BadInput : public CMainWindowSession {
 public:
  void SetUp() override {
    CMainWindowSession::SetUp();
    // Every verification gets a stamped file of its own second.
    std::vector<CLocalTime> times;
    for (int i = 0; i < 3000; ++i)
      times.push_back(CLocalTime{2011, 1, 1 + i / 3600, 0, i / 60 % 60, i % 60});
    host.SetLocalTimes(times);
  }
  // A trained-looking state: a data set of n inputs and a drawn network of two units.
  void Prepare(int inputs) {
    std::string text;
    for (int p = 0; p < 6; ++p) {
      for (int i = 0; i <= inputs; ++i) text += std::to_string((p * 7 + i * 3) % 5) + " ";
      text += "\r\n";
    }
    Load(text);
    Initialize("2");
  }
};

// Each dialog's number fields, opened through the window's own command. A refused OK keeps the
// dialog open with the focus on the field; the stored value comes back when it opens again; the
// data set and the network stay as they were.
TEST_F(BadInput, EveryDialogNumberFieldRefusesWhatIsNotItsNumber) {
  struct Field {
    std::string name;
    int dialog;
    int field;
    Kind kind;
    std::vector<int> clicksFirst;  // what makes the field editable
    int inputs;                    // the data set it needs
    std::function<void(BadInput&)> open;
  };
  auto initialization = [](BadInput& t) { t.window->Click(IDC_INITIALIZATION); };
  auto errorCorrection = [](BadInput& t) {
    t.Select(2);
    t.window->Click(IDC_INITIALIZATION);
  };
  auto verify = [](int radio) {
    return [radio](BadInput& t) {
      t.window->Click(radio);
      t.dlg.EnableItem(IDC_VERIFICATION, true);
      t.window->Click(IDC_VERIFICATION);
    };
  };
  auto online = [](BadInput& t) {
    t.Select(2);
    t.dlg.EnableItem(IDC_ONLINE, true);
    t.window->Click(IDC_ONLINE);
  };
  auto menu = [](int command, CPoint at) {
    return [command, at](BadInput& t) {
      t.host.AnswerPopupMenu(command);
      t.window->RightClick(at);
    };
  };
  const int inwRandom = IDC_INIT_INW_RANDOM, outwRandom = IDC_INIT_OUTW_RANDOM,
            widthRandom = IDC_INIT_WIDTH_RANDOM;
  std::vector<Field> fields = {
      {"units", IDD_INITIALIZATION, IDC_INIT_UNITS, Kind::Unsigned, {}, 2, initialization},
      {"learning constant",
       IDD_INITIALIZATION,
       IDC_INIT_LEARNING_CONST,
       Kind::Double,
       {},
       2,
       initialization},
      {"momentum", IDD_INITIALIZATION, IDC_INIT_MOMENTUM, Kind::Double, {}, 2, initialization},
      {"input weight low",
       IDD_INITIALIZATION,
       IDC_INIT_INW_LOW,
       Kind::Double,
       {inwRandom},
       2,
       initialization},
      {"input weight high",
       IDD_INITIALIZATION,
       IDC_INIT_INW_HIGH,
       Kind::Double,
       {inwRandom},
       2,
       initialization},
      {"input weight fixed",
       IDD_INITIALIZATION,
       IDC_INIT_INW_FIXED,
       Kind::Double,
       {IDC_INIT_INW_FIXED_MODE},
       2,
       initialization},
      {"output weight low",
       IDD_INITIALIZATION,
       IDC_INIT_OUTW_LOW,
       Kind::Double,
       {outwRandom},
       2,
       initialization},
      {"output weight high",
       IDD_INITIALIZATION,
       IDC_INIT_OUTW_HIGH,
       Kind::Double,
       {outwRandom},
       2,
       initialization},
      {"output weight fixed",
       IDD_INITIALIZATION,
       IDC_INIT_OUTW_FIXED,
       Kind::Double,
       {IDC_INIT_OUTW_FIXED_MODE},
       2,
       initialization},
      {"width low",
       IDD_INITIALIZATION,
       IDC_INIT_WIDTH_LOW,
       Kind::Double,
       {widthRandom},
       2,
       initialization},
      {"width high",
       IDD_INITIALIZATION,
       IDC_INIT_WIDTH_HIGH,
       Kind::Double,
       {widthRandom},
       2,
       initialization},
      {"width fixed",
       IDD_INITIALIZATION,
       IDC_INIT_WIDTH_FIXED,
       Kind::Double,
       {IDC_INIT_WIDTH_FIXED_MODE},
       2,
       initialization},
      {"unit budget",
       IDD_ERRCOR_INIT,
       IDC_ERRCOR_MAX_UNITS,
       Kind::Unsigned,
       {},
       2,
       errorCorrection},
      {"extra units", IDD_ONLINE_TRAINING, IDC_ONLINE_EXTRA_UNITS, Kind::Unsigned, {}, 2, online},
      {"iteration X upper",
       IDD_ITER_X_RANGE,
       IDC_RANGE_UPPER,
       Kind::Double,
       {},
       2,
       menu(ID_ITER_X_RANGE, kOnIterationPlot)},
      {"iteration X lower",
       IDD_ITER_X_RANGE,
       IDC_RANGE_LOWER,
       Kind::Double,
       {},
       2,
       menu(ID_ITER_X_RANGE, kOnIterationPlot)},
      {"iteration Y upper",
       IDD_ITER_Y_RANGE,
       IDC_RANGE_UPPER,
       Kind::Double,
       {},
       2,
       menu(ID_ITER_Y_RANGE, kOnIterationPlot)},
      {"iteration Y lower",
       IDD_ITER_Y_RANGE,
       IDC_RANGE_LOWER,
       Kind::Double,
       {},
       2,
       menu(ID_ITER_Y_RANGE, kOnIterationPlot)},
      {"trials multiplier",
       IDD_MULTIPLIER,
       IDC_MULTIPLIER,
       Kind::Unsigned,
       {},
       2,
       menu(ID_SUMMARY_X_RANGE, kOnSummaryPlot)},
      {"trials Y upper",
       IDD_SUMMARY_Y_RANGE,
       IDC_RANGE_UPPER,
       Kind::Double,
       {},
       2,
       menu(ID_SUMMARY_Y_RANGE, kOnSummaryPlot)},
      {"trials Y lower",
       IDD_SUMMARY_Y_RANGE,
       IDC_RANGE_LOWER,
       Kind::Double,
       {},
       2,
       menu(ID_SUMMARY_Y_RANGE, kOnSummaryPlot)},
  };
  // Every grid dialog's edits: minimum, maximum and number of points for each axis.
  for (const CVerificationKind& kind : VerificationKinds()) {
    if (kind.sample != VerifySample::Grid) continue;
    const CGridDlg& grid = kind.grid.dialog(dlg);
    for (std::size_t i = 0; i < grid.Edits().size(); ++i)
      fields.push_back({std::string(kind.scriptName) + " grid field " + std::to_string(i + 1),
                        grid.Template().id,
                        grid.Edits()[i],
                        i % 3 == 2 ? Kind::Unsigned : Kind::Double,
                        {},
                        static_cast<int>(kind.grid.inputs),
                        verify(kind.radio)});
  }

  int loadedInputs = 0;
  for (const Field& f : fields) {
    if (f.inputs != loadedInputs) {
      Prepare(f.inputs);
      ASSERT_FALSE(HasFatalFailure());
      loadedInputs = f.inputs;
    }
    Select(0);
    Initialize("2");
    const std::vector<double> inputs = Values(dlg.m_pInputs);
    const std::vector<double> centers = Values(dlg.m_pCenters);
    for (const std::string& bad : BadTexts(f.kind)) {
      SCOPED_TRACE(f.name + " <- \"" + bad + "\"");
      host.ClearMessages();
      std::string shown, shownAgain;
      bool stayedOpen = false;
      int focus = 0;
      host.ExpectDialog(f.dialog, [&](CHeadlessWindow& w) {
        for (int id : f.clicksFirst) w.Click(id);
        shown = w.GetText(f.field);
        ASSERT_TRUE(w.Type(f.field, bad));
        w.Click(kIdOk);
        stayedOpen = !w.Ended();
        focus = w.FocusId();
        w.PressEscape();
      });
      f.open(*this);
      ASSERT_TRUE(host.UnscriptedDialogs().empty());
      EXPECT_TRUE(stayedOpen);
      EXPECT_EQ(focus, f.field);
      ASSERT_FALSE(host.Messages().empty());
      EXPECT_EQ(host.Messages()[0].text, RefusalOf(f.kind));

      host.ExpectDialog(f.dialog, [&](CHeadlessWindow& w) {
        for (int id : f.clicksFirst) w.Click(id);
        shownAgain = w.GetText(f.field);
        w.PressEscape();
      });
      f.open(*this);
      EXPECT_EQ(shownAgain, shown) << "the refused text was not stored";
      EXPECT_EQ(dlg.m_bDataLoaded, 1);
      EXPECT_EQ(Values(dlg.m_pInputs), inputs);
      EXPECT_EQ(Values(dlg.m_pCenters), centers);
    }
  }
}

// The main window's number fields, taken by Start Training in their order: at the first bad
// one the message comes, that field and the later ones keep their stored values, and the run
// goes on with them. The refused field shows the value the run uses; a later field keeps what
// was typed into it.
TEST_F(BadInput, MainWindowFieldsKeepTheirStoredValuesAndTheRunGoesOn) {
  struct Field {
    int id;
    Kind kind;
  };
  Load(xor4);
  Initialize("2");
  window->Type(IDC_DESIRED_ERROR, "0");
  window->Type(IDC_ITERATIONS, "3");
  window->Type(IDC_TRIALS, "2");
  ASSERT_TRUE(window->Click(IDC_SHOW_INFO));  // takes the fields
  ASSERT_EQ(dlg.m_nIterations.load(), 3u);

  for (const Field& f :
       {Field{IDC_DESIRED_ERROR, Kind::Double}, Field{IDC_ITERATIONS, Kind::Unsigned},
        Field{IDC_TRIALS, Kind::Unsigned}}) {
    for (const std::string& bad : BadTexts(f.kind)) {
      SCOPED_TRACE(std::to_string(f.id) + " <- \"" + bad + "\"");
      host.ClearMessages();
      window->Type(f.id, bad);
      if (f.id == IDC_DESIRED_ERROR) window->Type(IDC_ITERATIONS, "7");  // after it: not taken
      RunToTheEnd();
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_FALSE(host.Messages().empty());
      EXPECT_EQ(host.Messages()[0].text, RefusalOf(f.kind));
      EXPECT_EQ(dlg.m_dDesiredError.load(), 0.0);
      EXPECT_EQ(dlg.m_nIterations.load(), 3u);
      EXPECT_EQ(dlg.m_nTrials.load(), 2u);
      EXPECT_EQ(Text(IDC_CUR_ITERATION), "3") << "the run used the stored count";
      EXPECT_EQ(Text(f.id), f.id == IDC_DESIRED_ERROR ? "0" : f.id == IDC_ITERATIONS ? "3" : "2");
      if (f.id == IDC_DESIRED_ERROR) {
        EXPECT_EQ(Text(IDC_ITERATIONS), "7");
      }
      EXPECT_TRUE(window->IsEnabled(IDC_VERIFICATION)) << "the run ended by itself";
      window->Type(f.id, f.id == IDC_DESIRED_ERROR ? "0" : f.id == IDC_ITERATIONS ? "3" : "2");
      window->Type(IDC_ITERATIONS, "3");
    }
  }
}

// Data and settings that drive the arithmetic off the rails. Each run ends (by itself, perhaps
// telling that its error is no longer a number, or with the step's own message), the window
// takes the next command, the data set is untouched, every
// trial's block is in the results file, and the network verifies on the training patterns.
TEST_F(BadInput, RunsOnHostileDataEndAndKeepWhatTheyComputed) {
  struct Run {
    const char* name;
    std::string data;
    int algorithm;
    std::string units;
    std::function<void(CHeadlessWindow&)> settings;  // typed into the Initialization dialog
    std::string iterations;
    std::string desiredError;
    bool endsByItself;  // false: the damped step may also meet a singular matrix
  };
  // The dialog keeps what the previous row typed, so every row starts from the start values.
  auto none = [](CHeadlessWindow& w) {
    w.Click(IDC_INIT_MANUAL);
    w.Type(IDC_INIT_LEARNING_CONST, "0.001");
    w.Type(IDC_INIT_MOMENTUM, "0.5");
    w.Type(IDC_INIT_WIDTH_FIXED, "1");
    w.Click(IDC_INIT_CENTER_UNIQUE);
  };
  auto fromRange = [none](CHeadlessWindow& w) {
    none(w);
    w.Click(IDC_INIT_CENTER_RANGE);
  };
  auto wildSteps = [none](CHeadlessWindow& w) {
    none(w);
    w.Type(IDC_INIT_LEARNING_CONST, "1e6");
    w.Type(IDC_INIT_MOMENTUM, "0.99");
  };
  // Two units over two inputs whose widths are 0 and -1 from the start.
  auto zeroWidths = [this](CHeadlessWindow& w) {
    host.AnswerFileChoice(folder.Write("widths.ini", "1 1 1 1\r\n0 1 1\r\n0 0 1 1\r\n0 -1\r\n"));
    w.Click(IDC_INIT_FROM_FILE);
  };
  const std::string overflowing = "1e308 -1e308 1e308\r\n-1e308 1e308 -1e308\r\n1e200 1 1e300\r\n";
  const std::string constant = "1 1 1\r\n1 1 1\r\n1 1 1\r\n1 1 1\r\n";
  const std::string single = "0.5 0.25 1\r\n";
  const Run runs[] = {
      {"values that overflow, second order", overflowing, 0, "2", none, "20", "0.01", false},
      {"values that overflow, improved first order", overflowing, 4, "2", none, "50", "0.01", true},
      {"values that overflow, error correction", overflowing, 2, "3", none, "5", "0.01", false},
      {"all-equal patterns, centers from the range", constant, 1, "3", fromRange, "20", "0", false},
      {"all-equal patterns, first order", constant, 3, "2", fromRange, "50", "0", true},
      {"all-equal patterns, error correction", constant, 2, "3", none, "5", "0", false},
      {"a single pattern, second order", single, 0, "1", none, "20", "0", false},
      {"a single pattern, error correction", single, 2, "4", none, "5", "0", false},
      {"widths driven through zero by huge steps", xor4, 3, "2", wildSteps, "300", "0", true},
      {"widths driven through zero, improved", xor4, 4, "2", wildSteps, "300", "0", true},
      {"widths 0 and -1 from a parameter file", xor4, 0, "2", zeroWidths, "20", "0", false},
      {"widths 0 and -1 from a parameter file, first order", xor4, 3, "2", zeroWidths, "50", "0",
       true},
      {"desired error 0, second order", xor4, 0, "2", none, "200", "0", true},
      {"desired error 0, error correction", xor4, 2, "4", none, "10", "0", true},
  };
  int endedWithoutAnError = 0;
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    host.ClearMessages();
    Load(r.data);
    Select(r.algorithm);
    Initialize(r.units, r.settings);
    ASSERT_FALSE(HasFatalFailure());
    if (!dlg.m_bSaveResults) {
      ASSERT_TRUE(window->Click(IDC_SAVE_RESULTS));
    }
    window->Type(IDC_ITERATIONS, r.iterations);
    window->Type(IDC_DESIRED_ERROR, r.desiredError);
    if (r.algorithm != kErrorCorrection) window->Type(IDC_TRIALS, "2");
    const std::vector<double> inputs = Values(dlg.m_pInputs);
    const std::vector<double> targets = Values(dlg.m_pTargets);

    RunToTheEnd();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Text(IDC_START_TRAINING), "Start Training");
    // The step's own message ends a run; an error that is no longer a number is only told.
    bool singular = false;
    for (const std::string& m : MessageTexts()) {
      singular = singular || m == "Singular matrix in LUdcmp";
      EXPECT_TRUE(m == "Singular matrix in LUdcmp" ||
                  m.rfind("The training error stopped being a finite number in trial ", 0) == 0 ||
                  m.rfind("The training error stopped being a finite number at RBF unit ", 0) == 0)
          << m;
    }
    EXPECT_EQ(Values(dlg.m_pInputs), inputs);
    EXPECT_EQ(Values(dlg.m_pTargets), targets);
    const bool endedByItself = !singular;
    EXPECT_TRUE(endedByItself || !r.endsByItself);
    // A network that ends without a finite error is none to verify, as after a failed run.
    const bool endsFinite = std::isfinite(ComputeError(dlg));
    endedWithoutAnError += endedByItself && !endsFinite;
    EXPECT_EQ(window->IsEnabled(IDC_VERIFICATION), endedByItself && endsFinite);
    EXPECT_TRUE(window->IsEnabled(IDC_LOAD_DATA));
    if (!endedByItself) continue;

    std::size_t blocks = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.size() < 11 || name.substr(name.size() - 11) != "_result.txt") continue;
      std::ifstream file(entry.path(), std::ios::binary);
      for (std::string line; std::getline(file, line);)
        blocks += line.rfind("total iterations: ", 0) == 0;
      std::filesystem::remove(entry.path());
    }
    const std::size_t expected = r.algorithm == kErrorCorrection ? dlg.m_nUnits : 2;
    EXPECT_EQ(blocks, expected) << "one block per trial or added unit";
    if (!endsFinite) continue;

    host.ClearMessages();
    ASSERT_TRUE(window->Click(IDC_VERIFY_TRAINING));
    ASSERT_TRUE(window->Click(IDC_VERIFICATION));
    EXPECT_TRUE(host.Messages().empty());
    const auto lines = ReadOutputLines(folder.Path() + "/output.txt", dlg.m_nInputs);
    ASSERT_TRUE(lines) << "output.txt holds output lines of the data set's inputs";
    EXPECT_EQ(lines->size(), dlg.m_nPatterns);
  }
  EXPECT_GT(endedWithoutAnError, 0) << "some run ends with an error that is no number";
}

}  // namespace

}  // namespace quorvane
