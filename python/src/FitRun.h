#pragma once
// One fit of an estimator: the run's steps taken by the session the batch program takes too
// (session/TrainingSession.h: the algorithm, the data set, the validation set, Initialization,
// the run's fields), and the run itself by the algorithm's own worker on a thread of its own,
// which reports here through the typed reports the window and the batch program observe. The
// networks are drawn as a batch run with --seed draws them: Initialization's first, then one
// per trial. With a checkpoint (python/src/FitCheckpoint.h) each of the run's snapshots is
// written there before the run goes on, and a run takes up the state it holds. Construct, Start
// once, wait for the end, then Outcome.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/training/RunWindow.h"
#include "model/TrainingSetup.h"
#include "python/src/NetworkValues.h"
#include "session/TrainingSession.h"
#include "session/WindowSnapshot.h"

namespace quorvane {

// The data set: P patterns of N inputs, row by row, their P targets and, optionally, their P
// sample weights (empty: unweighted).
struct CFitData {
  std::uint32_t patterns = 0;
  std::uint32_t inputs = 0;
  std::span<const double> x;
  std::span<const double> targets;
  std::span<const double> weights = {};
};

// What a fit that ran to its end found.
struct CFitOutcome {
  CNetworkValues network;
  double error = 0.0;            // the last trial's or growth step's final error
  std::vector<double> errors;    // the final error of every trial or growth step
  std::vector<double> history;   // the last one's errors, element 0 before its first iteration
  std::uint32_t iterations = 0;  // the iterations the last one performed
  std::string notFinite;         // the window's note when an error stopped being a finite number
  // With a validation set: the validation errors beside errors and history, and where the
  // network the fit ends with was met; error is then that network's.
  std::vector<double> validationErrors;
  std::vector<double> validationHistory;
  std::optional<CKeptStep> kept;
  // With recoverSingular: the trials or units dropped for a matrix that stayed singular, from
  // 0. The network is then never theirs, and their errors are no notFinite note.
  std::vector<std::uint32_t> dropped;
  // The steps that ended early on one, after whole iterations: (index from 0, iterations).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stalled;
};

class CFitCheckpoint;

class CFitRun final : public CRunWindow, private CRunCheckpoints {
 public:
  // Does everything up to Start Training. Settings the window's dialogs refuse throw
  // std::invalid_argument with the dialog's message; memory that runs out throws CNoMemory.
  // initial: the network to start from (Load From File), or for the Error Correction
  // Algorithm the trained network to continue (Online Training). checkpoint, when given (it
  // must outlive the run), keeps the run's state and may hold the state it continues from; the
  // setup's seed must then be the checkpoint's.
  CFitRun(const CTrainingSetup& setup, const CFitData& data, const CNetworkValues* initial,
          CFitCheckpoint* checkpoint = nullptr);
  CFitRun(const CFitRun&) = delete;
  CFitRun& operator=(const CFitRun&) = delete;
  ~CFitRun() override;

  // Starts the worker; throws CRunFailed with the window's message when no thread can be had.
  void Start();
  // True once the worker has ended; waits at most the timeout for it.
  bool WaitForEnd(std::chrono::milliseconds timeout);
  // Stop Training: the worker ends at its next poll, before the next iteration.
  void Stop();
  // After the end: what the run found. A checkpoint that could not be written throws
  // CFileRefusal (the run stopped there), a stopped run CRunFailed with RunFailure::None, a
  // failed one CRunFailed with its reason and the window's message; an error the worker met
  // outside the run's own reports is rethrown.
  CFitOutcome Outcome();

  // CRunWindow, on the worker's thread.
  CSharedState& State() override { return m_state; }
  const CRunSettings& Settings() const override { return m_settings; }
  std::uint32_t TickCount() override;
  void RandomizeNetwork() override;
  std::optional<double> MemoryForArrays(double heldBytes) override;
  bool RunStarting() override { return true; }
  void StepStarted(const CStepStart&) override {}
  void Progress(std::uint32_t, double) override {}
  void StepEnded(const CStepEnd& end, const CDoubleArray& history,
                 const CDoubleArray& errors) override;
  void StepValidated(const CDoubleArray& history, const CDoubleArray& errors) override;
  bool ResultBlockReady(const CResultBlock&) override { return true; }
  void NetworkKept(const CKeptStep& kept) override { m_kept = kept; }
  void RunEnded(RunEnd how, RunFailure failure, const CFailureDetail& detail) override;
  CRunCheckpoints* Checkpoints() override { return m_checkpoint ? this : nullptr; }

 private:
  // CRunCheckpoints, on the worker's thread: each snapshot is written before the run goes on.
  std::uint32_t Every() const override;
  void Keep(CRunSnapshot&& snapshot) override;
  std::optional<CRunSnapshot> Resume() override;
  // The figures of the steps the run reported before the snapshot it continues.
  void TakeUpFigures(const CWindowSnapshot& snapshot);

  void TakeData(const CFitData& data);
  void HoldOutValidation();
  void Initialize(const CNetworkValues* initial);

  CSharedState m_state;
  CTrainingSession m_session;  // holds the validation set the run reads
  CRunSettings m_settings;
  std::uint32_t m_nSeed = 0;
  std::uint32_t m_nDraws = 0;  // networks drawn so far

  // The worker's alone until it has ended.
  std::optional<CStepEnd> m_lastStep;
  std::vector<double> m_errors;
  std::vector<double> m_history;
  std::vector<double> m_validationErrors;
  std::vector<double> m_validationHistory;
  std::optional<CKeptStep> m_kept;
  std::vector<CStepEnd> m_singularEnds;  // of the steps dropped or stalled
  std::optional<CStepEnd> m_firstNotFinite;
  CFitCheckpoint* m_checkpoint = nullptr;
  std::optional<CRunSnapshot> m_resume;  // taken by the worker as the run starts
  int m_nCheckpointFailure = 0;          // the system's error number of a write that failed
  RunEnd m_end = RunEnd::Stopped;
  RunFailure m_failure = RunFailure::None;
  CFailureDetail m_failureDetail;
  std::exception_ptr m_error;

  std::thread m_worker;
  std::mutex m_lock;
  std::condition_variable m_ended;
  bool m_bEnded = false;
};

}  // namespace quorvane
