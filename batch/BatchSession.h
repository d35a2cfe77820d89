#pragma once
// One quorvane-batch session: the main window opened on the batch host, the run's steps taken
// by the session the Python fit takes too (session/TrainingSession.h) on the window's state,
// and the window's own commands clicked for the rest: the algorithm's list, Load Data, Start
// Training, Online Training and Verification, each dialog answered from the options, then
// pictures of the plots when asked for. Every message box ends
// the session as a failure, except the note that names the verification file when no viewer
// runs. A stop signal (batch/StopSignals.h) presses Stop Training during a run and ends the
// session after the command it came in. Construct it on the thread that is to be the window's
// thread, with no other host alive, and call Run once.

#include <csignal>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchHost.h"
#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "batch/Checkpoint.h"
#include "batch/ProgressLines.h"
#include "batch/RunFigures.h"
#include "session/TrainingSession.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

class CBatchSession : private CRunObserver, private CRunKeeper {
 public:
  // With --checkpoint or --resume, checkpointing holds what batch/Checkpoint.h prepared.
  CBatchSession(const CBatchOptions& options, const CBatchConsole& console,
                CCheckpointing checkpointing = {});

  // The exit status of the session (batch/BatchRun.h).
  int Run();
  // What the run reported, once Run has returned.
  CRunFigures Figures() const;

 private:
  bool SelectAlgorithm();
  bool LoadData();
  bool Initialize();
  // The validation set from its file or held out of DATA, and the run's generalisation
  // settings; false after the refusal is printed.
  bool PrepareGeneralisation();
  bool ReadValidationFile(std::vector<double>& inputs, std::vector<double>& targets);
  bool SetRunFields();
  bool Train();
  bool ArmOnlineTraining();
  bool Verify();
  // The plots' pictures into the --plots folder, after every command has run.
  bool WritePictures();
  // The network the run ended with into the --save-network file.
  bool SaveNetwork();
  // Prints the refusal of an option's value as the command line's refusals are printed.
  void RefuseOption(const std::string& option, const std::string& problem);
  // The final error, then every file written whole.
  void ReportResults();
  void ReportWrittenFiles();
  // Ends the session after the signal: its one line, then what was written.
  int StoppedBySignal(int signal);

  // The run's reports, on the window's thread.
  void ResultsFileCreated(const std::string& path) override;
  void ResultsFileIncomplete(const std::string& path) override;
  void StepEnded(const CStepEnd& end) override;
  void NetworkKept(const CKeptStep& kept) override;
  // The run's snapshots: handed over on the worker's thread, written on the window's. One that
  // comes while the one before waits to be written takes its place, so a worker faster than
  // the disk never piles them up.
  std::uint32_t Every() const override { return m_options.checkpointEvery; }
  void Keep(CWindowSnapshot&& snapshot) override;
  void WritePendingCheckpoint();
  // Hands the run the checkpoints to keep and, when resuming, the snapshot it continues.
  void PrepareRunCheckpoints();
  // A user action on a control; a control that takes no input is noted as a fault.
  void Use(bool accepted, int controlId);
  // Prints the messages shown since the last check and the noted faults; true when there were
  // none, the command did what it is for and no stop signal came.
  bool Succeeded(const std::string& command, bool done);

  const CBatchOptions& m_options;
  const CBatchConsole& m_console;
  CProgressLines m_progress;
  CBatchHost m_host;
  CQuorvaneDlg m_dlg;
  // The run's steps on the window's state, with the window's run drawing the networks; holds
  // the validation set the runs read for the whole session.
  CTrainingSession m_session{m_dlg, m_dlg.m_run, m_options.setup};
  CHeadlessWindow* m_window = nullptr;

  std::size_t m_nMessagesSeen = 0;
  std::vector<std::string> m_faults;
  std::string m_strFinalError;
  bool m_bFinalErrorReported = false;
  // Of the network the run ends with, as its final error is.
  std::string m_strValidationError;
  std::optional<std::uint32_t> m_nFinalUnits;
  std::uint64_t m_nIterations = 0;     // over every trial or unit
  std::string m_strLatestOutput;       // "output.txt", once a verification wrote it
  bool m_bErrorNotFinite = false;      // a finished trial or unit had an error that is no number
  std::vector<std::string> m_written;  // every file written whole, in order
  bool m_bUnusable = false;            // an option's value was refused once the data set was known
  CCheckpointing m_checkpointing;
  std::mutex m_pendingLock;
  std::optional<CWindowSnapshot> m_pending;  // the latest snapshot not written yet
  bool m_bCheckpointFailed = false;  // a checkpoint could not be written: none is written after
  // For the tests of taking a run up again: once the run has handed over this many snapshots,
  // the process sends itself a signal after the next checkpoint written,
  // QUORVANE_BATCH_KILL_AFTER_CHECKPOINTS=K or K:SIGNAL (SIGKILL unless named), as a lost host
  // or a batch system's stop would; 0 never.
  std::uint32_t m_nKillAfterCheckpoints = 0;
  int m_nKillSignal = SIGKILL;
  std::atomic<std::uint32_t> m_nSnapshots{0};  // handed over by the run
};

}  // namespace quorvane
