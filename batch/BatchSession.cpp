/*
 * Runs one batch session by working the application's window on a headless host: steps click
 * controls, type into fields and answer dialogs, then let posted tasks run and ask Succeeded how
 * it went. Run chains the steps, so the first failure skips the rest. The host records the
 * window's messages, and Succeeded prints the new ones as errors. During training the observer
 * callbacks collect the figures, while Keep passes snapshots to the window thread for writing. At
 * the end Run turns the session's flags into an exit status and prints the final error and the
 * files.
 */
#include "batch/BatchSession.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "batch/PlotPictures.h"
#include "batch/StopSignals.h"
#include "engine/training/Algorithms.h"
#include "model/DataFileParser.h"
#include "model/NumberText.h"
#include "model/TextFile.h"
#include "platform/NumberConversion.h"
#include "platform/SystemServices.h"
#include "resources/ControlIds.h"
#include "resources/MessageTexts.h"
#include "results/FileWriting.h"
#include "results/GridDlg.h"
#include "results/VerificationKinds.h"
#include "session/CheckpointWriting.h"

namespace quorvane {

namespace {

// How long the window thread sleeps at most between two looks at the live figures.
constexpr auto kLiveWait = std::chrono::milliseconds(100);

// The absolute current directory, so the paths listed name the files wherever they are read.
std::string CurrentFolder() {
  std::error_code error;
  // The form with an error code does not throw; where the folder cannot be read, "." still names
  // it.
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string(".") : folder.string();
}

}  // namespace

CBatchSession::CBatchSession(const CBatchOptions& options, const CBatchConsole& console,
                             CCheckpointing checkpointing)
    : m_options(options),
      m_console(console),
      m_progress(console.err, console.errIsTerminal && !options.quiet),
      m_checkpointing(std::move(checkpointing)) {
  // The variable reads COUNT or COUNT:SIGNAL. "3:15" has the process raise signal 15 after a
  // checkpoint write once three snapshots were made. A count of 0, or text that is no number,
  // turns this off, and without a colon the signal keeps its initial value.
  if (const char* kill = std::getenv("QUORVANE_BATCH_KILL_AFTER_CHECKPOINTS")) {
    char* end = nullptr;
    m_nKillAfterCheckpoints = static_cast<std::uint32_t>(std::strtoul(kill, &end, 10));
    if (*end == ':') m_nKillSignal = static_cast<int>(std::strtol(end + 1, nullptr, 10));
  }
}

int CBatchSession::Run() {
  // Both folders are checked before the window opens, so a mistyped one costs no training. The
  // pairs point at the optional members: *folder is the option, **folder its text.
  for (const auto& [folder, option] : {std::pair{&m_options.outputFolder, "--output-folder"},
                                       std::pair{&m_options.plotsFolder, "--plots"}}) {
    std::error_code error;
    // With an error code, a folder that is missing or cannot be looked at gives false and is
    // refused instead of throwing.
    if (*folder && !std::filesystem::is_directory(**folder, error)) {
      m_console.err << "quorvane-batch: " << option << ": " << **folder << " is not a folder\n"
                    << kBatchUsageLine << '\n';
      return kBatchUnusable;
    }
  }
  // A command-line program writes where it is started, not beside itself.
  m_host.SetOutputFolder(m_options.outputFolder ? *m_options.outputFolder : CurrentFolder());
  if (m_options.setup.seed) m_host.SetGeneratorSeed(*m_options.setup.seed);
  // Nobody could look at a viewer: the window then names the file in a message instead.
  m_host.SetViewerAvailable(false);
  // The map is sampled only for a picture of it.
  m_dlg.m_run.SetMapSampling(m_options.plotsFolder.has_value());
  // The steps below reach the window through this pointer, so none of them may run before it is
  // set.
  m_window = &m_host.Open(m_dlg);

  // Runs from left to right and stops at the first false. A step written as (!asked || step)
  // counts as done when its option was not given. Saving comes after the online run, so the file
  // holds the network of that second run if there is one.
  const bool done = !m_bCheckpointFailed && SelectAlgorithm() && LoadData() &&
                    PrepareGeneralisation() && Initialize() && SetRunFields() && Train() &&
                    (!m_options.onlineExtra || (ArmOnlineTraining() && Train())) &&
                    (!m_options.saveNetwork || SaveNetwork()) &&
                    (!m_options.verify.kind || Verify()) &&
                    (!m_options.plotsFolder || WritePictures());
  // Asked first, because a stop signal also makes Succeeded return false and the session would
  // otherwise end as an ordinary failure.
  if (const int signal = StopSignal()) return StoppedBySignal(signal);
  // Comes before the test of done, so an error that is not finite gives its own status even when
  // the later steps went well.
  if (m_bErrorNotFinite) {
    ReportResults();
    return kBatchErrorNotFinite;
  }
  // A checkpoint is written in a posted task and can fail without its step returning false, so the
  // flags are asked besides done.
  if (done && !m_bUnusable && !m_bCheckpointFailed) {
    ReportResults();
    return kBatchSucceeded;
  }
  // No final error for a session that failed, but a script learns which files it may use.
  ReportWrittenFiles();
  return m_bUnusable ? kBatchUnusable : kBatchFailed;
}

bool CBatchSession::SelectAlgorithm() {
  // Through the window's list, which adapts its controls as well.
  const int algorithm = m_options.setup.algorithm;
  Use(m_window->Select(IDC_ALGORITHM, algorithm), IDC_ALGORITHM);
  m_host.PumpPosted();
  // Compares with the window's own field, so a selection that the window did not take counts as a
  // failure.
  return Succeeded("Algorithm", m_dlg.m_nAlgorithm == algorithm);
}

bool CBatchSession::LoadData() {
  // The file and the dialog's answers are laid ready before the click, because the click is what
  // asks for them.
  m_host.AnswerFileChoice(m_options.dataFile);
  m_host.ExpectDialog(IDD_DATASET_INFO, [this](CHeadlessWindow& w) {
    const int radio = m_options.dataType == 0 ? IDC_INFO_CLASSIFICATION : IDC_INFO_APPROXIMATION;
    Use(w.Click(radio), radio);
    Use(w.Click(kIdOk), kIdOk);
  });
  Use(m_window->Click(IDC_LOAD_DATA), IDC_LOAD_DATA);
  m_host.PumpPosted();
  return Succeeded("Load Data", m_dlg.m_bDataLoaded == 1);
}

bool CBatchSession::Initialize() {
  // The answer must be waiting before Initialize asks for the file.
  if (m_options.paramsFile) m_host.AnswerFileChoice(*m_options.paramsFile);
  if (m_session.Initialize(false)) m_dlg.ShowInitialization();
  m_host.PumpPosted();
  return Succeeded("Initialization", m_dlg.m_bInitialized == 1);
}

bool CBatchSession::SetRunFields() {
  m_session.SetRunFields();
  // The fields show them, so Start Training takes them as it takes what a user typed.
  m_dlg.UpdateData(false);
  // A click flips the box, so it is made only when the box differs from what was asked.
  if (m_options.saveResults != (m_dlg.m_bSaveResults != 0))
    Use(m_window->Click(IDC_SAVE_RESULTS), IDC_SAVE_RESULTS);
  return Succeeded("Settings", m_options.saveResults == (m_dlg.m_bSaveResults != 0));
}

void CBatchSession::PrepareRunCheckpoints() {
  // Without a checkpoint file the run gets no keeper, so Keep is not called and
  // m_options.checkpointFile may be read unchecked when writing.
  CRunKeeper* keeper = m_options.checkpointFile ? this : nullptr;
  if (!m_checkpointing.resume) {
    m_dlg.m_run.SetCheckpoints(keeper, std::nullopt);
    return;
  }
  CCheckpoint& resume = *m_checkpointing.resume;
  // The networks the run drew before are not drawn again: its next trial draws the next one.
  for (std::uint32_t i = 0; i < resume.snapshot.run.networksDrawn; ++i) m_host.GeneratorSeed();
  // The figures the steps before reported.
  if (resume.snapshot.lastError) m_strFinalError = FormatFixed(*resume.snapshot.lastError, 12);
  m_bErrorNotFinite = resume.snapshot.firstNotFinite.has_value();
  // The move takes the snapshot away, so the figures above have to be read before it.
  m_dlg.m_run.SetCheckpoints(keeper, std::move(resume.snapshot));
  // Clears the resume state, so another Train in the same session starts without it. The reference
  // above is not to be used after this.
  m_checkpointing.resume.reset();
}

// Holds only the newest snapshot and leaves the writing to the window thread. Three snapshots that
// arrive before that thread gets to its tasks lead to one write, of the third.
void CBatchSession::Keep(CWindowSnapshot&& snapshot) {
  // Counts the snapshots made, including those replaced before they were written.
  ++m_nSnapshots;
  bool waiting = false;
  {
    const std::lock_guard<std::mutex> lock(m_pendingLock);
    waiting = m_pending.has_value();
    m_pending = std::move(snapshot);
  }
  // If one was already waiting, its task is still to come and will find the newer snapshot, so a
  // second task is not needed. Posting happens outside the lock.
  if (!waiting) m_host.Post([this] { WritePendingCheckpoint(); });
}

void CBatchSession::WritePendingCheckpoint() {
  std::optional<CWindowSnapshot> snapshot;
  {
    const std::lock_guard<std::mutex> lock(m_pendingLock);
    // Only the swap is done under the lock; the file is written after it, so Keep does not wait
    // for the disk.
    snapshot.swap(m_pending);
  }
  // After a failed write the tasks still queued end here, and the error is reported once.
  if (!snapshot || m_bCheckpointFailed) return;
  const std::string version = BatchVersion();
  const CCheckpoint checkpoint{version.substr(0, version.find('\n')), m_checkpointing.settings,
                               m_checkpointing.seed, std::move(*snapshot)};
  const std::string& path = *m_options.checkpointFile;
  // Anything but 0 is the system's error number, which SystemReason puts into words.
  if (const int failure = WriteCheckpoints(path, {checkpoint})) {
    m_progress.EndLive();
    m_console.err << "Error: Writing the checkpoint failed: " + path + ": " +
                         SystemReason(failure) + '\n';
    // A run that cannot be taken up again is not run on: the session fails.
    m_bCheckpointFailed = true;
    if (m_dlg.m_run.Active() && m_dlg.m_bRunning.load())
      Use(m_window->Click(IDC_START_TRAINING), IDC_START_TRAINING);
    return;
  }
  if (m_nKillAfterCheckpoints != 0 && m_nSnapshots.load() >= m_nKillAfterCheckpoints)
    ::raise(m_nKillSignal);
}

bool CBatchSession::Train() {
  // Checkpoints and observer are in place before the click, since the run may report as soon as it
  // has started.
  PrepareRunCheckpoints();
  m_dlg.m_run.SetObserver(this);
  Use(m_window->Click(IDC_START_TRAINING), IDC_START_TRAINING);
  bool stopPressed = false;
  while (m_dlg.m_run.Active()) {
    // A post ends the sleep at once. Otherwise it ends after 100 milliseconds, so a stop signal
    // and the live figures are looked at even when nothing is posted.
    m_host.WaitForPosted(kLiveWait);
    m_host.PumpPosted();
    // Only a run still going may be stopped: the same click on an ended one starts another.
    if (!stopPressed && StopSignal() != 0 && m_dlg.m_run.Active()) {
      // One click is enough; the loop then goes on until the run has really ended.
      stopPressed = true;
      Use(m_window->Click(IDC_START_TRAINING), IDC_START_TRAINING);
    }
    m_progress.Live(m_window->GetText(IDC_CUR_ITERATION), m_window->GetText(IDC_PARTIAL_ERROR));
  }
  // Tasks posted after the loop's last pump still have to run, and they run while the observer is
  // set.
  m_host.PumpPosted();
  m_dlg.m_run.SetObserver(nullptr);
  m_progress.EndLive();
  // Only a run that ended by itself offers Verification.
  return Succeeded("Start Training", m_window->IsEnabled(IDC_VERIFICATION));
}

// For options whose fault shows only once the data is loaded. The flag makes Run end with the
// status for unusable arguments and not the one for a failed command.
void CBatchSession::RefuseOption(const std::string& option, const std::string& problem) {
  m_progress.EndLive();
  m_console.err << "quorvane-batch: " << option << ": " << problem << '\n'
                << kBatchUsageLine << '\n';
  m_bUnusable = true;
}

bool CBatchSession::PrepareGeneralisation() {
  // This step needs the loaded data, because the file must have as many inputs per pattern as
  // DATA.
  if (m_options.validationFile) {
    std::vector<double> inputs;
    std::vector<double> targets;
    if (!ReadValidationFile(inputs, targets)) return false;
    m_session.TakeValidationSet(std::move(inputs), std::move(targets));
  }
  switch (m_session.HoldOutValidation()) {
    case HoldOutOutcome::Held:
      break;
    case HoldOutOutcome::CannotSplit:
      RefuseOption("--validation-fraction",
                   FormatFixed(m_options.setup.generalisation.validationFraction, 6) +
                       " of DATA's " + std::to_string(m_dlg.m_nPatterns) +
                       " patterns leaves no pattern for training or none for validation");
      return false;
    case HoldOutOutcome::NoMemory:
      m_console.err << "Error: the training patterns do not fit in memory\n";
      return false;
  }
  // The map shows the patterns the run trains on.
  if (m_options.setup.generalisation.validationFraction != 0.0) m_dlg.HandPatternsToMap();
  // Read from the session after the validation set is settled, and before Train starts the run
  // that uses it.
  m_dlg.m_run.SetGeneralisation(m_session.Generalisation());
  m_dlg.m_run.SetSingularRecovery(m_options.setup.recoverSingular);
  return true;
}

// Reads the file in two passes: the first finds its shape, so the arrays can be sized, and the
// second fills them. Each false follows a RefuseOption, so a file that cannot be used ends the
// session as an unusable argument.
bool CBatchSession::ReadValidationFile(std::vector<double>& inputs, std::vector<double>& targets) {
  const std::string& path = *m_options.validationFile;
  std::string text;
  if (!ReadTextFile(path, text)) {
    RefuseOption("--validation", path + " cannot be read");
    return false;
  }
  CDataFileShape shape;
  if (const auto refusal = ParseDataFileShape(text, shape)) {
    RefuseOption("--validation", path + (*refusal == DataFileRefusal::TooLarge
                                             ? " holds too many patterns or inputs"
                                             : " holds no patterns"));
    return false;
  }
  if (shape.m_nInputs != m_dlg.m_nInputs) {
    RefuseOption("--validation", path + " has " + std::to_string(shape.m_nInputs) +
                                     " inputs per pattern where DATA has " +
                                     std::to_string(m_dlg.m_nInputs));
    return false;
  }
  try {
    // 100 patterns of 2 inputs need 200 inputs and 100 targets. The product is worked out in
    // size_t rather than in a narrower type.
    inputs.assign(std::size_t{shape.m_nPatterns} * shape.m_nInputs, 0.0);
    targets.assign(shape.m_nPatterns, 0.0);
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported against the option that named the file instead of ending
    // the program.
    RefuseOption("--validation", path + " is too large for this machine's memory");
    return false;
  }
  if (const auto refusal = ParseDataFileValues(text, shape.m_nInputs, inputs, targets)) {
    // Every validation error would be infinite, and the untrained network the run's best.
    RefuseOption("--validation",
                 *refusal == DataFileRefusal::NotFinite
                     ? ValueNotFiniteText("validation file", path, FirstNotFiniteLine(text))
                     : path + " does not hold " + std::to_string(shape.m_nInputs) +
                           " inputs and a target on every pattern line");
    return false;
  }
  return true;
}

bool CBatchSession::SaveNetwork() {
  const std::string& path = *m_options.saveNetwork;
  const int failure = m_session.SaveNetwork(path);
  // Asked before the general case, because this code is not a system error that SystemReason could
  // explain.
  if (failure == kNoUnitsToSave) {
    m_console.err << "Error: a network without units has no parameter file: " << path << '\n';
    return false;
  }
  if (failure != 0) {
    m_console.err << "Error: Writing the parameter file failed: " << path << ": "
                  << SystemReason(failure) << '\n';
    return false;
  }
  // Listed only after a write without failure, since a script takes the listed files as usable.
  m_written.push_back(path);
  return true;
}

// Listed when it is created, so a session that ends early still names it; ResultsFileIncomplete
// below takes it off again.
void CBatchSession::ResultsFileCreated(const std::string& path) { m_written.push_back(path); }

void CBatchSession::ResultsFileIncomplete(const std::string& path) { std::erase(m_written, path); }

void CBatchSession::StepEnded(const CStepEnd& end) {
  // Added before the test for a dropped trial, so the iterations of dropped trials count in the
  // total.
  m_nIterations += end.iterations;
  // Steps are counted from 0 and shown from 1, so index 0 is "trial 1"; a growth step goes by its
  // number of units.
  const std::string label = end.kind == StepKind::GrowthStep
                                ? "units " + std::to_string(end.units)
                                : "trial " + std::to_string(end.index + 1);
  if (end.dropped) {
    // Neither its error nor its network is the run's: no final figure, no error status.
    m_progress.Dropped(label, std::to_string(end.iterations), FormatFixed(end.partialTime, 3));
    // Leaves the figures of the last step that counted in place.
    return;
  }
  // Each step replaces the figures of the one before, and NetworkKept may set them once more
  // afterwards.
  m_strFinalError = FormatFixed(end.error, 12);
  m_strValidationError = end.validationError ? FormatFixed(*end.validationError, 12) : "";
  m_nFinalUnits = end.units;
  // Only set here and not cleared, so a later step with a finite error does not take the status
  // back.
  if (!std::isfinite(end.error)) m_bErrorNotFinite = true;
  m_progress.Finished(label, std::to_string(end.iterations), m_strFinalError,
                      end.validationError ? FormatFixed(*end.validationError, 12) : "", end.stalled,
                      FormatFixed(end.partialTime, 3));
}

void CBatchSession::NetworkKept(const CKeptStep& kept) {
  // The figure printed last is the error of the network the run ends with.
  m_strFinalError = FormatFixed(kept.error, 12);
  m_strValidationError = kept.validationError ? FormatFixed(*kept.validationError, 12) : "";
  m_nFinalUnits = kept.units;
  // Index 1 at iteration 40 reads "trial 2, iteration 40".
  const std::string where = kept.kind == StepKind::GrowthStep
                                ? "units " + std::to_string(kept.units)
                                : "trial " + std::to_string(kept.index + 1) + ", iteration " +
                                      std::to_string(kept.iteration);
  m_progress.Kept(where, m_strFinalError,
                  kept.validationError ? FormatFixed(*kept.validationError, 12) : "");
}

bool CBatchSession::ArmOnlineTraining() {
  m_host.ExpectDialog(IDD_ONLINE_TRAINING, [this](CHeadlessWindow& w) {
    Use(w.Type(IDC_ONLINE_EXTRA_UNITS, *m_options.onlineExtra), IDC_ONLINE_EXTRA_UNITS);
    if (m_options.onlineData) {
      // Answered just before Browse is clicked, from inside the dialog, because that click asks
      // for the file.
      m_host.AnswerFileChoice(*m_options.onlineData);
      Use(w.Click(IDC_ONLINE_BROWSE), IDC_ONLINE_BROWSE);
    }
    Use(w.Click(kIdOk), kIdOk);
  });
  Use(m_window->Click(IDC_ONLINE), IDC_ONLINE);
  m_host.PumpPosted();
  // The dialog's OK only arms the second run; Run calls Train again to start it.
  return Succeeded("Online Training", m_dlg.m_bOnline == 1);
}

bool CBatchSession::Verify() {
  const CVerifyOption& v = m_options.verify;
  // The position that the parser stored picks the row, which names the radio button and, for a
  // grid, the dialog.
  const CVerificationKind& kind = VerificationKindAt(*v.kind);
  Use(m_window->Click(kind.radio), kind.radio);
  if (kind.sample == VerifySample::TestingFile) m_host.AnswerFileChoice(v.testingFile);
  if (kind.sample == VerifySample::Grid) {
    const CGridDlg& dialog = kind.grid.dialog(m_dlg);
    // The list of edits is captured by the handler, which runs only when the click further down
    // opens the dialog.
    m_host.ExpectDialog(dialog.Template().id, [this, edits = dialog.Edits()](CHeadlessWindow& w) {
      // Field i goes into edit i, so the parser's order of MIN, MAX and N has to match the order
      // of the dialog's edits.
      for (std::size_t i = 0; i < m_options.verify.grid.size(); ++i)
        Use(w.Type(edits[i], m_options.verify.grid[i]), edits[i]);
      Use(w.Click(kIdOk), kIdOk);
    });
  }
  // Counted before the click; a higher count afterwards is the sign that this Verification wrote
  // its files.
  const std::size_t viewed = m_host.OpenedInViewer().size();
  Use(m_window->Click(IDC_VERIFICATION), IDC_VERIFICATION);
  m_host.PumpPosted();
  // The window hands the stamped file to the viewer once both files are written.
  const bool written = m_host.OpenedInViewer().size() > viewed;
  if (written) {
    const std::string& stamped = m_host.OpenedInViewer().back();
    m_written.push_back(stamped);
    // "out/a.txt" gives "out/output.txt". Without a slash, find_last_of returns npos, adding 1
    // wraps to 0, and the result is just "output.txt".
    m_strLatestOutput = stamped.substr(0, stamped.find_last_of('/') + 1) + "output.txt";
    m_written.push_back(m_strLatestOutput);
  }
  return Succeeded("Verification", written);
}

bool CBatchSession::WritePictures() {
  const std::unique_ptr<CPicturePainter> painter = MakePicturePainter();
  std::string problem;
  // Tasks of a sweep that share the folder each get pictures of their own.
  const std::string prefix = m_options.task ? "task-" + std::to_string(*m_options.task) + "-" : "";
  if (WritePlotPictures(m_dlg, *painter, *m_options.plotsFolder, prefix, m_written, problem))
    return true;
  m_console.err << "Error: " + problem + '\n';
  return false;
}

void CBatchSession::ReportResults() {
  // Empty when no step has counted yet; then only the paths are printed.
  if (!m_strFinalError.empty()) m_console.out << m_strFinalError << '\n';
  // Tells Figures that the error is a result of the run. A session that failed does not get here.
  m_bFinalErrorReported = true;
  ReportWrittenFiles();
}

// For a session that failed the error fields stay empty, but iterations and files are still filled
// in.
CRunFigures CBatchSession::Figures() const {
  CRunFigures figures;
  if (m_bFinalErrorReported && !m_strFinalError.empty()) {
    figures.error = m_strFinalError;
    figures.validationError = m_strValidationError;
    figures.units = m_nFinalUnits;
  }
  figures.iterations = m_nIterations;
  for (const std::string& path : m_written)
    if (path != m_strLatestOutput) figures.files.push_back(path);
  return figures;
}

void CBatchSession::ReportWrittenFiles() {
  for (const std::string& path : m_written) m_console.out << path << '\n';
  m_console.out << std::flush;
}

int CBatchSession::StoppedBySignal(int signal) {
  m_progress.EndLive();
  m_console.err << "quorvane-batch: stopped by " + std::string(StopSignalName(signal)) + '\n'
                << std::flush;
  // A stopped run still prints the error of its last finished step and the files written so far.
  ReportResults();
  return StopSignalStatus(signal);
}

void CBatchSession::Use(bool accepted, int controlId) {
  // Only noted here; Succeeded prints it together with the name of the command it belongs to.
  if (!accepted) m_faults.push_back("the control " + std::to_string(controlId) + " took no input");
}

// The common end of a step: prints what went wrong since the last call and returns true only when
// nothing did, the step's own test held and no stop signal came.
bool CBatchSession::Succeeded(const std::string& command, bool done) {
  bool clean = true;
  const std::vector<CMessageRecord>& messages = m_host.Messages();
  // The counter is a member and keeps its place between calls, so each message is looked at once.
  for (; m_nMessagesSeen < messages.size(); ++m_nMessagesSeen) {
    const std::string& text = messages[m_nMessagesSeen].text;
    // The note that stands in for the viewer names a file this session wrote: information.
    bool viewerNote = false;
    for (const std::string& path : m_host.OpenedInViewer())
      viewerNote = viewerNote || (text.size() > path.size() && text.ends_with(path));
    if (viewerNote) continue;
    m_progress.EndLive();
    // One write a line, so that no other output (mpirun's, another rank's) lands inside it.
    m_console.err << "Error: " + text + '\n';
    clean = false;
  }
  for (const std::string& fault : m_faults) {
    m_console.err << "Error: " + command + ": " + fault + '\n';
    clean = false;
  }
  // Emptied, so that one command's faults are not held against the next.
  m_faults.clear();
  // Asked after the printing, so real errors still show, but before the next test, so a stopped
  // command is not called incomplete.
  if (StopSignal() != 0) return false;
  // Only when nothing else was printed, so a failure without a message still leaves a line to
  // explain it.
  if (clean && !done) {
    m_console.err << "Error: " + command + " did not complete\n";
    clean = false;
  }
  return clean;
}

}  // namespace quorvane
