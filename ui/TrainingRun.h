#pragma once
// Start, stop and end of a training run as the window sees them: the worker thread (at most
// one, owned here, joined before anything it uses goes away), the settings it runs with, its
// phase, and the worker's reports turned into the window's fields, plots, results file and
// messages. The per-iteration figures are posted at display rate (at most every 40 ms) and once
// more at every end of a trial or growth step; the window's title shows the run's progress and
// time left (at most twice a second). A stop request disables the button, "Stopping...", until
// the worker has ended, and a stopped run tells the log where it stopped. Updates still waiting
// when this object goes (a headless host may be pumped after that) do nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/training/RunSnapshot.h"
#include "engine/training/RunWindow.h"
#include "platform/Dialog.h"
#include "results/FileWriting.h"
#include "session/WindowSnapshot.h"
#include "ui/ClassMapPlot.h"
#include "ui/IterationPlot.h"
#include "ui/RunProgress.h"
#include "ui/SummaryPlot.h"

namespace quorvane {

// Follows a run on the window's thread, each report after the window has shown it; for a
// front end that drives the window, such as the batch program.
class CRunObserver {
 public:
  virtual ~CRunObserver() = default;
  virtual void ResultsFileCreated(const std::string& path) = 0;
  // A block of the results file could not be written: the file lacks it.
  virtual void ResultsFileIncomplete(const std::string& path) = 0;
  virtual void StepEnded(const CStepEnd& end) = 0;
  // The network the run ended with, when it kept its best one.
  virtual void NetworkKept(const CKeptStep& kept) { static_cast<void>(kept); }
};

// Keeps a run's snapshots for a front end that can take a run up again.
class CRunKeeper {
 public:
  virtual ~CRunKeeper() = default;
  // Iterations between two snapshots inside a step; 0: at the steps' ends and a stop only.
  virtual std::uint32_t Every() const = 0;
  // On the worker's thread; must not wait for the window's.
  virtual void Keep(CWindowSnapshot&& snapshot) = 0;
};

class CTrainingRun : public CRunWindow, private CRunCheckpoints {
 public:
  // The plots a run feeds.
  struct CPlots {
    CIterationPlot& iteration;
    CSummaryPlot& summary;
    CClassMapPlot& map;
  };

  // Appends a line to the window's log.
  using AppendLog = std::function<void(const std::string& line)>;

  // The main window's controls and state, its plots and its log; all outlive this object.
  CTrainingRun(CDialog& window, CSharedState& state, CPlots plots, AppendLog log)
      : m_window(window), m_state(state), m_plots(plots), m_log(std::move(log)) {}
  ~CTrainingRun() override;

  // Start Training pressed with data and network ready: starts the worker of the selected
  // algorithm, or asks the running one to stop.
  void StartOrStop();
  // Asks the worker to stop and waits for it (closing the window).
  void StopAndJoin();
  bool Active() const;
  // Null for none; set on the window's thread while no run is active.
  void SetObserver(CRunObserver* observer) { m_observer = observer; }
  // Whether the ends of trials and growth steps sample the classification map (on until
  // set): a front end that shows no picture of the map turns it off. Set on the window's
  // thread while no run is active.
  void SetMapSampling(bool sample) { m_bMapSampling = sample; }
  // Validation, patience, the kept network and weight decay for the runs to come (none until
  // set; the window itself never sets them). The validation arrays must outlive those runs.
  // Set on the window's thread while no run is active.
  void SetGeneralisation(const CGeneralisation& generalisation) {
    m_generalisation = generalisation;
  }
  // Whether the runs to come recover from singular matrices (CRunSettings::recoverSingular);
  // off until set, and the window itself never sets it. Set while no run is active.
  void SetSingularRecovery(bool recover) { m_bRecoverSingular = recover; }
  // Where the runs to come keep their snapshots (null: nowhere), and a snapshot the next run
  // continues from instead of starting afresh, its results file taken up where the snapshot
  // left it. Set on the window's thread while no run is active.
  void SetCheckpoints(CRunKeeper* keeper, std::optional<CWindowSnapshot> resume) {
    m_keeper = keeper;
    m_resume = std::move(resume);
  }

  // CRunWindow, called on the worker's thread.
  CSharedState& State() override { return m_state; }
  const CRunSettings& Settings() const override { return m_settings; }
  std::uint32_t TickCount() override;
  void RandomizeNetwork() override;
  std::optional<double> MemoryForArrays(double heldBytes) override;
  bool RunStarting() override;
  void StepStarted(const CStepStart& start) override;
  void Progress(std::uint32_t iteration, double error) override;
  void StepEnded(const CStepEnd& end, const CDoubleArray& history,
                 const CDoubleArray& errors) override;
  bool ResultBlockReady(const CResultBlock& block) override;
  void NetworkKept(const CKeptStep& kept) override;
  void RunEnded(RunEnd how, RunFailure failure, const CFailureDetail& detail) override;
  CRunCheckpoints* Checkpoints() override { return m_keeper ? this : nullptr; }
  void RunResumed(const CRunSnapshot& snapshot) override;

 private:
  // CRunCheckpoints, on the worker's thread.
  std::uint32_t Every() const override { return m_keeper->Every(); }
  void Keep(CRunSnapshot&& snapshot) override;
  std::optional<CRunSnapshot> Resume() override;

  // Idle until a start; Stopping from a stop request until the worker's end is shown.
  enum class Phase { Idle, Running, Stopping };

  void PostText(int id, const std::string& text);
  void ShowProgress(std::uint32_t iteration, double error);
  // Posts the title for where the run is at tick `now`, unless one was posted less than an
  // interval ago.
  void ShowPosition(std::uint32_t now);
  void ShowCurve(const CStepEnd& end, const CDoubleArray& history);
  void SampleClassMap();
  // Shows the end of the run on the window's thread: the button, the commands, the online box,
  // and a message when an error stopped being a number.
  void ShowRunEnd(RunEnd how);
  // Posts the task to the window's thread, to run only while this object exists.
  void PostToWindow(std::function<void()> task);

  CDialog& m_window;
  CSharedState& m_state;
  CPlots m_plots;
  AppendLog m_log;
  CRunObserver* m_observer = nullptr;
  bool m_bMapSampling = true;
  CGeneralisation m_generalisation;
  bool m_bRecoverSingular = false;
  CRunKeeper* m_keeper = nullptr;
  // Taken by the worker of the next run as it starts.
  std::optional<CWindowSnapshot> m_resume;
  std::thread m_worker;
  Phase m_phase = Phase::Idle;  // the window's thread's alone

  // Taken on the window's thread when the run starts; the controls that change them are
  // disabled for the whole run.
  CRunSettings m_settings;
  bool m_bSaveResults = false;
  bool m_bSampleMap = false;  // a two-input classification set, and sampling is on
  int m_nAlgorithm = 0;
  bool m_bOnlineBoxWasEnabled = false;
  std::string m_strResultPath;                // the worker's alone during the run
  std::optional<CFileIdentity> m_resultFile;  // the file created there, for every block
  // The first finished step, not dropped, whose error was not a finite number; the worker's
  // alone until the window's thread has joined it.
  std::optional<CStepEnd> m_firstNotFinite;
  // Whether the network the run ends with has a finite error: the last step's not dropped, or
  // the kept one's (a run without steps keeps its network). One that has none is no trained
  // network to verify.
  bool m_bEndsFinite = true;
  // The final error of the last step not dropped, for the snapshots; the worker's alone.
  std::optional<double> m_lastError;
  std::optional<CStepEnd> m_lastEnd;

  // The worker's latest figures and when they were last posted; set before the worker starts
  // and then touched by the worker alone, so the figures never wait on a lock.
  std::uint32_t m_nIteration = 0;
  double m_dError = 0.0;
  std::uint32_t m_nLastShownTick = 0;
  // Where the run is, and when the title last showed it; the worker's alone likewise.
  CRunProgress m_progress;
  std::uint32_t m_nLastTitleTick = 0;

  // Expires with this object, which goes before the rest of the window; posted updates hold it
  // weakly and are served on the window's thread, where the window is also destroyed.
  std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

}  // namespace quorvane
