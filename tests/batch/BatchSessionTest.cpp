// quorvane-batch against the window: the same data, parameter file and settings clicked by
// hand through the headless host and given as options write the same bytes into every file
// and report the same figures, every verification kind by its --verify form as by its radio;
// a repeated seed repeats a run exactly, draws each trial's
// network anew, and leaves the clock that times the trials running.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "batch/BatchRun.h"
#include "engine/training/Algorithms.h"
#include "platform/NumberConversion.h"
#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "results/GridDlg.h"
#include "results/VerificationKinds.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// Each experiment runs twice, once by hand through the headless window and once through
// RunBatchInProcess, and the two must agree in file contents, progress lines and final error. Both
// sides draw from kSeed, which CWindowUser sets on its host and BatchSession::Batch passes as an
// option. CWindowUser is used in the order Load, Initialize, Train, Verify, and it collects files
// and progress lines in the order the batch run lists its own, so the two are compared position by
// position. The last two tests need no window: they compare batch runs, or the trials within one
// run, with each other.
constexpr std::uint32_t kSeed = 4242;

// The progress lines up to their times, each time checked to have three decimals.
std::vector<std::string> WithoutTimes(const std::string& err) {
  std::vector<std::string> lines = Lines(err);
  for (std::string& line : lines) {
    // Searching from the end finds the time, which closes the line; the error before it has a
    // decimal point of its own that must not be taken for the time's.
    const std::size_t time = line.rfind(", time ");
    EXPECT_NE(time, std::string::npos) << line;
    // EXPECT_NE lets the loop go on, and resize(npos) would throw, so a line without a time is
    // reported and left as it is.
    if (time == std::string::npos) continue;
    // The point plus three digits make four characters: in "..., time 0.125" the line must end
    // four places after the index of the point. Without a point, npos + 4 wraps round to 3, which
    // no such line has as its length.
    EXPECT_EQ(line.size(), line.find('.', time) + 4) << line;
    line.resize(time);
  }
  return lines;
}

// Folds the progress into one string, so that it takes a single place in the vector of contents
// that the repeated-seed test compares.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Full paths, not bare names, so that Train can subtract an earlier set from a later one and read
// what is left directly.
std::set<std::string> ResultFiles(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().ends_with("_result.txt"))
      names.insert(entry.path().string());
  return names;
}

// A person at the window, clicking the commands one by one with the generator's seed fixed;
// it keeps the files the window wrote and the lines a batch run should print for them, up to
// the trial's time.
class CWindowUser {
 public:
  explicit CWindowUser(const std::string& folder) : m_folder(folder) {
    host.SetExecutableFolder(folder);
    host.SetGeneratorSeed(kSeed);
    host.SetViewerAvailable(false);
    window = &host.Open(dlg);
  }
  // ASSERT_TRUE leaves only this helper, not the test that called it. That holds for every helper
  // of this class, so the tests look at HasFatalFailure once the clicks are done.
  void Select(int algorithm) { ASSERT_TRUE(window->Select(IDC_ALGORITHM, algorithm)); }
  void Load(const std::string& path, int typeRadio) {
    // The answers are laid out before the click that needs them: first the file to choose, then
    // what to do in the information dialog.
    host.AnswerFileChoice(path);
    host.ExpectDialog(IDD_DATASET_INFO, [typeRadio](CHeadlessWindow& w) {
      w.Click(typeRadio);
      w.Click(kIdOk);
    });
    ASSERT_TRUE(window->Click(IDC_LOAD_DATA));
  }
  void Initialize(CHeadlessHost::DialogScript script) {
    // Error correction has an initialization dialog of its own, so the script given must use the
    // controls of the one that m_nAlgorithm selects. The dialog is over when Click returns, which
    // is why m_bInitialized can be checked right after it.
    host.ExpectDialog(dlg.m_nAlgorithm == kErrorCorrection ? IDD_ERRCOR_INIT : IDD_INITIALIZATION,
                      std::move(script));
    ASSERT_TRUE(window->Click(IDC_INITIALIZATION));
    ASSERT_EQ(dlg.m_bInitialized, 1);
  }
  // Runs to the end; each finished trial or unit gives the line the batch should print.
  void Train(const std::string& iterations) {
    // Results files already there are remembered, so a second Train on the same window, as in the
    // online scenario, does not add the first run's file again.
    const std::set<std::string> before = ResultFiles(m_folder);
    // Taken before the click, because training may add units. Only an online run counts on from
    // the units it starts with: with three in place, its first summary point is labelled "units
    // 4".
    const std::uint32_t unitsBefore = dlg.m_bOnline ? dlg.m_nUnits : 0;
    ASSERT_TRUE(window->Click(IDC_START_TRAINING));
    // A run that never ends fails the assertion below after 60 seconds instead of hanging the
    // whole test program.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dlg.m_run.Active() && std::chrono::steady_clock::now() < giveUp) {
      // Messages posted to the window are handled on this thread, so the wait has to pump them as
      // well as sleep.
      host.PumpPosted();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(dlg.m_run.Active());
    for (const std::string& path : ResultFiles(m_folder))
      if (!before.count(path)) files.push_back(ReadWhole(path));
    const CSummaryPlot::CState summary = dlg.m_plotSummary.Snapshot();
    // One point of the summary plot stands for one finished trial or unit. The iterations are the
    // caller's number, not a measured one, so the line is right only for runs that use up their
    // limit, which is why the experiments ask for a desired error of 0.
    for (std::size_t i = 0; i < summary.m_aY.GetSize(); ++i) {
      const std::string label = dlg.m_nAlgorithm == kErrorCorrection
                                    ? "units " + std::to_string(unitsBefore + i + 1)
                                    : "trial " + std::to_string(i + 1);
      progress.push_back(label + ": iterations " + iterations + ", error " +
                         FormatFixed(summary.m_aY[i], 12));
    }
  }
  void Verify(int radio) {
    ASSERT_TRUE(window->Click(radio));
    ASSERT_TRUE(window->Click(IDC_VERIFICATION));
    ASSERT_EQ(host.OpenedInViewer().size(), 1u);
    // The viewer's file comes first and output.txt second, the order in which the batch run lists
    // them.
    files.push_back(ReadWhole(host.OpenedInViewer()[0]));
    files.push_back(ReadWhole(m_folder + "/output.txt"));
  }

  // Declared before dlg, so the host is built first and destroyed last; window points to what Open
  // returned and is not owned here.
  CHeadlessHost host;
  CQuorvaneDlg dlg;
  CHeadlessWindow* window = nullptr;
  std::vector<std::string> files;     // in the order they were written
  std::vector<std::string> progress;  // the lines of standard error
 private:
  std::string m_folder;
};

// One experiment, once as batch options and once as the clicks a person makes for it; the
// field named last shows the final error in the window.
struct CScenario {
  const char* name;
  // Handed to Batch as it stands, so the data path is its first element. Seed and output folder
  // are left out, because Batch adds them.
  std::vector<std::string> options;  // after DATA
  std::function<void(CWindowUser&)> byHand;
  int finalErrorField;  // the window's field that shows the final error
};

class BatchSession : public ::testing::Test {
 protected:
  // The files of a batch run, read in the order its standard output lists them.
  static std::vector<std::string> WrittenFiles(const CBatchOutcome& run) {
    std::vector<std::string> contents;
    const std::vector<std::string> lines = Lines(run.out);
    for (std::size_t i = 1; i < lines.size(); ++i) contents.push_back(ReadWhole(lines[i]));
    return contents;
  }
  CBatchOutcome Batch(const std::vector<std::string>& args, const std::string& folder) {
    std::vector<std::string> all = args;
    // The seed must equal the one CWindowUser gives its host, or the drawn networks, and with them
    // all the files, would differ.
    all.insert(all.end(), {"--seed", std::to_string(kSeed), "--output-folder", folder});
    return RunBatchInProcess(all);
  }

  // Apart from the output folders, so the data files never appear among the results that are
  // searched for or listed.
  CTempFolder inputs;
};

TEST_F(BatchSession, WritesTheFilesAndFiguresThatTheWindowWrites) {
  const std::string twoClass = inputs.Write("two-class.txt", TwoClassPatterns(24));
  const std::string curve = inputs.Write("curve.txt", CurvePatterns(16, -2.0));
  // Starts at 2.1, beyond the 16 points of the first curve, which run from -2 to 1.75. Together
  // they make the 22 patterns that the online scenario checks for after its dialog.
  const std::string moreCurve = inputs.Write("more.txt", CurvePatterns(6, 2.1));
  const std::string network =
      inputs.Write("network.ini", "1 1 1 1\r\n0.2 0.5 -0.5\r\n0 0 1 1\r\n0.5 0.8\r\n");
  const std::string testing = inputs.Write("testing.txt", TwoClassPatterns(8));

  // Options and clicks of a scenario describe the same settings twice. A value changed in one must
  // be changed in the other, or the comparison fails for a reason that has nothing to do with the
  // program.
  const CScenario scenarios[] = {
      {"second order drawn from ranges, two trials, 2-D grid",
       {twoClass,   "--units",          "4",     "--in-weights", "0.5:1.5", "--out-weights",
        "-1:1",     "--widths",         "0.5:2", "--centers",    "range",   "--iterations",
        "30",       "--desired-error",  "0",     "--trials",     "2",       "--save-results",
        "--verify", "2d=0:1:3:-0.5:1:4"},
       [&](CWindowUser& u) {
         // No algorithm is selected here and none is given in the options, so this scenario also
         // requires both sides to start from the same default.
         u.Load(twoClass, IDC_INFO_CLASSIFICATION);
         // Each LOW:HIGH option becomes a click on its radio and two typed fields, so "0.5:1.5"
         // for the input weights is typed as 0.5 and 1.5.
         u.Initialize([](CHeadlessWindow& w) {
           w.Type(IDC_INIT_UNITS, "4");
           w.Click(IDC_INIT_INW_RANDOM);
           w.Type(IDC_INIT_INW_LOW, "0.5");
           w.Type(IDC_INIT_INW_HIGH, "1.5");
           w.Click(IDC_INIT_OUTW_RANDOM);
           w.Type(IDC_INIT_OUTW_LOW, "-1");
           w.Type(IDC_INIT_OUTW_HIGH, "1");
           w.Click(IDC_INIT_WIDTH_RANDOM);
           w.Type(IDC_INIT_WIDTH_LOW, "0.5");
           w.Type(IDC_INIT_WIDTH_HIGH, "2");
           w.Click(IDC_INIT_CENTER_RANGE);
           w.Click(kIdOk);
         });
         u.window->Type(IDC_ITERATIONS, "30");
         u.window->Type(IDC_DESIRED_ERROR, "0");
         u.window->Type(IDC_TRIALS, "2");
         u.window->Click(IDC_SAVE_RESULTS);
         u.Train("30");
         // The six fields follow the order of the option 2d=0:1:3:-0.5:1:4: minimum, maximum and
         // points for x, then the same for y, a grid of 3 by 4 points.
         u.host.ExpectDialog(IDD_TEST_2D, [](CHeadlessWindow& w) {
           w.Type(IDC_TEST2D_XMIN, "0");
           w.Type(IDC_TEST2D_XMAX, "1");
           w.Type(IDC_TEST2D_XPOINTS, "3");
           w.Type(IDC_TEST2D_YMIN, "-0.5");
           w.Type(IDC_TEST2D_YMAX, "1");
           w.Type(IDC_TEST2D_YPOINTS, "4");
           w.Click(kIdOk);
         });
         u.Verify(IDC_VERIFY_2D);
       },
       IDC_PARTIAL_ERROR},
      {"improved first order from a parameter file, testing file",
       {twoClass, "--algorithm", "ifom", "--params", network, "--learning-constant", "0.01",
        "--momentum", "0.9", "--iterations", "400", "--desired-error", "0", "--save-results",
        "--verify", "testing=" + testing},
       [&](CWindowUser& u) {
         u.Select(4);
         u.Load(twoClass, IDC_INFO_CLASSIFICATION);
         // Queued before Initialize, because the parameter file is asked for while the
         // initialization is under way.
         u.host.AnswerFileChoice(network);
         u.Initialize([](CHeadlessWindow& w) {
           w.Type(IDC_INIT_LEARNING_CONST, "0.01");
           w.Type(IDC_INIT_MOMENTUM, "0.9");
           w.Click(IDC_INIT_FROM_FILE);
           w.Click(kIdOk);
         });
         u.window->Type(IDC_ITERATIONS, "400");
         u.window->Type(IDC_DESIRED_ERROR, "0");
         u.window->Click(IDC_SAVE_RESULTS);
         u.Train("400");
         u.host.AnswerFileChoice(testing);
         u.Verify(IDC_VERIFY_TESTING);
       },
       IDC_PARTIAL_ERROR},
      {"error correction on an approximation set, online with new data, 1-D grid",
       {curve, "--type", "approximation", "--algorithm", "errcor", "--max-units", "3",
        "--iterations", "20", "--desired-error", "0", "--save-results", "--online-extra", "2",
        "--online-data", moreCurve, "--verify", "1d=-3:3.5:7"},
       [&](CWindowUser& u) {
         u.Select(2);
         u.Load(curve, IDC_INFO_APPROXIMATION);
         u.Initialize([](CHeadlessWindow& w) {
           w.Type(IDC_ERRCOR_MAX_UNITS, "3");
           w.Click(kIdOk);
         });
         u.window->Type(IDC_ITERATIONS, "20");
         u.window->Type(IDC_DESIRED_ERROR, "0");
         u.window->Click(IDC_SAVE_RESULTS);
         u.Train("20");
         u.host.ExpectDialog(IDD_ONLINE_TRAINING, [&](CHeadlessWindow& w) {
           w.Type(IDC_ONLINE_EXTRA_UNITS, "2");
           // The file is chosen from inside the dialog, so its answer is queued in the script,
           // just before the click on Browse.
           u.host.AnswerFileChoice(moreCurve);
           w.Click(IDC_ONLINE_BROWSE);
           w.Click(kIdOk);
         });
         ASSERT_TRUE(u.window->Click(IDC_ONLINE));
         ASSERT_EQ(u.dlg.m_nPatterns, 22u);
         // Continues the network of the first Train, so its progress lines count on from the units
         // already there.
         u.Train("20");
         u.host.ExpectDialog(IDD_TEST_1D, [](CHeadlessWindow& w) {
           w.Type(IDC_TEST1D_MIN, "-3");
           w.Type(IDC_TEST1D_MAX, "3.5");
           w.Type(IDC_TEST1D_POINTS, "7");
           w.Click(kIdOk);
         });
         u.Verify(IDC_VERIFY_1D);
       },
       IDC_TOTAL_ERROR},
  };

  for (const CScenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    // A folder for each side keeps the batch run from finding, or writing over, what the window
    // wrote.
    CTempFolder handFolder;
    CTempFolder batchFolder;
    std::vector<std::string> handFiles;
    std::vector<std::string> handProgress;
    std::string handFinalError;
    {
      // The user lives only in this block, so the window is gone before the batch run starts; what
      // is compared later is copied out first.
      CWindowUser user(handFolder.Path());
      scenario.byHand(user);
      // A failed assertion inside byHand has only ended that helper or lambda; without this check
      // the test would go on to compare half-finished results.
      ASSERT_FALSE(::testing::Test::HasFatalFailure());
      ASSERT_EQ(user.host.Messages().size(), 1u) << "only the note that names the output file";
      handFiles = user.files;
      handProgress = user.progress;
      // Taken as the text shown, so the number printed by the batch run must match in its format
      // too, not just in its value.
      handFinalError = user.window->GetText(scenario.finalErrorField);
    }
    const CBatchOutcome run = Batch(scenario.options, batchFolder.Path());
    ASSERT_EQ(run.exit, kBatchSucceeded) << run.err;
    EXPECT_EQ(WithoutTimes(run.err), handProgress);
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], handFinalError);
    for (std::size_t i = 1; i < out.size(); ++i)
      EXPECT_EQ(out[i].rfind(batchFolder.Path() + "/", 0), 0u) << out[i];
    const std::vector<std::string> batchFiles = WrittenFiles(run);
    // Must stop the test when it fails, since the loop below indexes both lists and out by the
    // same count.
    ASSERT_EQ(batchFiles.size(), handFiles.size()) << run.out;
    for (std::size_t i = 0; i < handFiles.size(); ++i) {
      // ReadWhole gives an empty string for a file it cannot open, so two missing files would pass
      // as equal without this check. The path belonging to file i is out[i + 1], after the final
      // error.
      EXPECT_FALSE(handFiles[i].empty()) << out[i + 1];
      EXPECT_EQ(batchFiles[i], handFiles[i]) << out[i + 1];
    }
  }
}

// A data set of n inputs and a smooth target.
std::string PatternsOf(std::uint32_t inputs, int count) {
  std::string text;
  for (int p = 0; p < count; ++p) {
    double sum = 0.0;
    for (std::uint32_t i = 0; i < inputs; ++i) {
      // Inputs step through 0 to 1 in tenths. For p = 1 and two inputs they are 0.7 and 1.0 (7 %
      // 11 and 10 % 11), the sum is 1.7 and the target 1.7 / 2.7, written as 0.629630. The target
      // stays below 1 for any number of inputs.
      const double x = 0.1 * ((p * 7 + static_cast<int>(i) * 3) % 11);
      text += FormatFixed(x, 6) + " ";
      sum += x;
    }
    text += FormatFixed(sum / (1.0 + sum), 6) + "\r\n";
  }
  return text;
}

// Every kind of the table: --verify NAME, NAME=FILE or NAME=MIN:MAX:N... (two points from 0 to
// 1 on every axis) writes the output files that its radio and answers write by hand.
TEST_F(BatchSession, EveryVerificationKindWritesWhatItsRadioWrites) {
  // Driven by the program's own table, so a kind added there is tested without a change here.
  for (const CVerificationKind& kind : VerificationKinds()) {
    SCOPED_TRACE(kind.scriptName);
    const bool grid = kind.sample == VerifySample::Grid;
    // A grid supplies a value for each input, so the data must have as many inputs as the grid has
    // axes; for the other kinds two will do.
    const std::uint32_t n = grid ? kind.grid.inputs : 2;
    const std::string data = inputs.Write("data.txt", PatternsOf(n, 12));
    const std::string testing = inputs.Write("testing.txt", PatternsOf(n, 3));
    std::vector<std::string> fields;
    for (std::uint32_t axis = 0; grid && axis < n; ++axis)
      fields.insert(fields.end(), {"0", "1", "2"});
    std::string verify = kind.scriptName;
    if (kind.sample == VerifySample::TestingFile) verify += "=" + testing;
    // The first field follows "=", the others ":", so a grid of two axes gives NAME=0:1:2:0:1:2.
    for (std::size_t i = 0; i < fields.size(); ++i) verify += (i == 0 ? "=" : ":") + fields[i];

    CTempFolder handFolder;
    CTempFolder batchFolder;
    std::vector<std::string> handFiles;
    {
      CWindowUser user(handFolder.Path());
      user.Load(data, IDC_INFO_APPROXIMATION);
      // Accepted untouched, while the batch run gets no network options either, so the defaults of
      // both sides have to agree.
      user.Initialize([](CHeadlessWindow& w) { w.Click(kIdOk); });
      user.window->Type(IDC_ITERATIONS, "5");
      user.window->Type(IDC_DESIRED_ERROR, "0");
      user.Train("5");
      if (kind.sample == VerifySample::TestingFile) user.host.AnswerFileChoice(testing);
      if (grid) {
        const CGridDlg& dialog = kind.grid.dialog(user.dlg);
        user.host.ExpectDialog(dialog.Template().id, [&](CHeadlessWindow& w) {
          // Relies on Edits() listing the controls in the order of the option's fields: minimum,
          // maximum, points, axis after axis.
          for (std::size_t i = 0; i < fields.size(); ++i) w.Type(dialog.Edits()[i], fields[i]);
          w.Click(kIdOk);
        });
      }
      user.Verify(kind.radio);
      ASSERT_FALSE(::testing::Test::HasFatalFailure());
      handFiles = user.files;
    }
    const CBatchOutcome run = Batch({data, "--type", "approximation", "--iterations", "5",
                                     "--desired-error", "0", "--verify", verify},
                                    batchFolder.Path());
    ASSERT_EQ(run.exit, kBatchSucceeded) << run.err;
    EXPECT_EQ(WrittenFiles(run), handFiles);
    // Results are not saved in this test, so Train adds no file and both come from Verify.
    ASSERT_EQ(handFiles.size(), 2u) << "the stamped output and output.txt";
    EXPECT_FALSE(handFiles[1].empty());
  }
}

TEST_F(BatchSession, ARepeatedSeedRepeatsTheRunAndAnotherSeedDrawsAnother) {
  const std::string data = inputs.Write("two-class.txt", TwoClassPatterns(30));
  const std::vector<std::string> options = {
      data,      "--units",         "3",      "--in-weights",   "0.5:1.5",  "--widths",
      "0.2:1.2", "--centers",       "inputs", "--trials",       "2",        "--iterations",
      "15",      "--desired-error", "0",      "--save-results", "--verify", "training"};
  auto run = [&](const std::string& seed) {
    CTempFolder folder;
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--seed", seed, "--output-folder", folder.Path()});
    const CBatchOutcome outcome = RunBatchInProcess(args);
    EXPECT_EQ(outcome.exit, kBatchSucceeded) << outcome.err;
    // Only contents go into the vector, not paths: every call has a folder of its own, so the
    // paths differ even between equal runs, as the times may.
    std::vector<std::string> contents = {Joined(WithoutTimes(outcome.err)),
                                         Lines(outcome.out).at(0)};
    for (const std::string& file : WrittenFiles(outcome)) contents.push_back(file);
    return contents;
  };
  const std::vector<std::string> first = run("777");
  ASSERT_EQ(first.size(), 5u) << "progress, error, results file and the two output files";
  EXPECT_EQ(run("777"), first);
  const std::vector<std::string> other = run("778");
  ASSERT_EQ(other.size(), first.size());
  // Index 2 is the results file, after the progress and the final error.
  EXPECT_NE(other[2], first[2]) << "another seed draws another network";
}

TEST_F(BatchSession, TheTrialsOfASeededRunStartFromDifferentNetworksAndAreTimed) {
  // 400 patterns and 60 iterations give the trials enough work for a time that does not round to
  // 0.000.
  const std::string data = inputs.Write("two-class.txt", TwoClassPatterns(400));
  CTempFolder folder;
  const CBatchOutcome run =
      Batch({data, "--units", "8", "--in-weights", "0.5:1.5", "--out-weights", "-1:1", "--widths",
             "0.2:1.2", "--centers", "inputs", "--trials", "3", "--iterations", "60",
             "--desired-error", "0", "--save-results"},
            folder.Path());
  ASSERT_EQ(run.exit, kBatchSucceeded) << run.err;
  const std::vector<std::string> out = Lines(run.out);
  ASSERT_EQ(out.size(), 2u) << run.out;
  const std::string results = ReadWhole(out[1]);
  std::set<std::string> starts;
  // Cuts out the text from each "Initial Conditions" to the next "Training Results". The set drops
  // equal pieces, so three remain only if no two trials started alike.
  for (std::size_t at = results.find("Initial Conditions"); at != std::string::npos;
       at = results.find("Initial Conditions", at + 1))
    starts.insert(results.substr(at, results.find("Training Results", at) - at));
  EXPECT_EQ(starts.size(), 3u) << "three trials, three networks they started from";

  bool timed = false;
  // One trial with a time above zero is enough, as a short one may still round to 0.000.
  for (const std::string& line : Lines(run.err)) timed = timed || !line.ends_with(", time 0.000");
  EXPECT_TRUE(timed) << "the trials are timed by the real clock\n" << run.err;
}

}  // namespace

}  // namespace quorvane
