#pragma once
// What a training run tells the window that started it, and the little it asks of it. The run
// reports in types, on the worker's thread and in the order of the run; the window formats the
// figures into its fields, feeds its plots and writes the results file, and never makes the
// worker wait for its own thread. The window outlives the worker.

#include <cstdint>
#include <optional>

#include "engine/training/Generalisation.h"
#include "model/DoubleArray.h"
#include "model/SharedState.h"

namespace quorvane {

// Settings fixed when the run starts; the controls that change them are disabled meanwhile.
struct CRunSettings {
  bool online = false;    // the Error Correction Algorithm continues the trained network
  bool fromFile = false;  // the network came from a parameter file: trials do not re-draw it
  CGeneralisation generalisation;  // validation, patience, the kept network and weight decay
  // A singular damped matrix raises the damping and retries; a trial that stays singular is
  // dropped and the run goes on. Off: the run ends with RunFailure::SingularMatrix.
  bool recoverSingular = false;
};

// Trials train the network anew; growth steps each add one unit and train the whole network.
enum class StepKind { Trial, GrowthStep };

// A trial or growth step about to train; a growth step has added its unit.
struct CStepStart {
  StepKind kind = StepKind::Trial;
  std::uint32_t index = 0;  // from 0
  std::uint32_t units = 0;  // H of the network it trains
};

// What the iteration plot does with a finished step's error history.
enum class CurvePlacement {
  None,     // leaves the plot alone
  Replace,  // the history becomes the only curve
  Append,   // the history is one more curve
};

// A finished trial or growth step, with the run's figures so far.
struct CStepEnd {
  StepKind kind = StepKind::Trial;
  std::uint32_t index = 0;                // from 0
  std::uint32_t units = 0;                // H of the trained network
  std::uint32_t iterations = 0;           // iterations performed
  double error = 0.0;                     // the step's final error
  std::optional<double> validationError;  // the final network's, with a validation set
  double partialTime = 0.0;               // seconds the step took
  double runTime = 0.0;  // seconds per trial on average, or of every growth step in all
  // The average final error of the trials not dropped (while there are none, this step's
  // error), or this growth step's error.
  double runError = 0.0;
  CurvePlacement curve = CurvePlacement::None;
  std::uint32_t summaryScale = 1;  // tens of trials or units the summary's x axis spans
  // With recoverSingular, where the damped matrix stayed singular also with more damping: the
  // step had no whole iteration, so it is never the network kept (dropped), or it ended after
  // its last whole one with that iteration's network and error (stalled).
  bool dropped = false;
  bool stalled = false;
};

// One block of the results file: the figures it names; the network is in the state's arrays
// while the report is made.
struct CResultBlock {
  std::uint32_t units = 0;
  std::uint32_t iterations = 0;
  double error = 0.0;
  bool withInitialConditions = true;  // trials report the network they started from
};

// The network a run ends with when it keeps the best one: where it was met and its figures.
// The network is in the state's arrays from this report on.
struct CKeptStep {
  StepKind kind = StepKind::Trial;
  std::uint32_t index = 0;      // the trial or growth step, from 0
  std::uint32_t units = 0;      // H
  std::uint32_t iteration = 0;  // the iteration after which it was met; 0 before the first
  double error = 0.0;           // its average sum square error over the training patterns
  std::optional<double> validationError;
};

enum class RunEnd {
  Normal,        // every trial or growth step done
  Stopped,       // Stop Training, closing the window, a results block not written, or a failure
  NoResultFile,  // the results file could not be created: nothing was trained
};

// Why a run that ended as stopped could not go on; the window tells the user.
enum class RunFailure {
  None,              // asked to stop, cancelled by closing the window, or a block not written
  OutOfMemory,       // the network is too large to train on this machine
  SingularMatrix,    // the LU decomposition met a row of zeros (recovering: in every trial)
  NoTrainedNetwork,  // online training without a network that fits the data set
  PeerLost,          // a process sharing the kernels died or stopped answering
  PeerOutOfMemory,   // a process sharing the kernels has no memory for its share
};

// What a failure knows of its cause, for the message; zero where it does not apply.
struct CFailureDetail {
  std::uint64_t matrixOrder = 0;  // OutOfMemory: M of the M x M matrices that would not fit
  std::uint32_t peer = 0;         // PeerLost, PeerOutOfMemory: the process's rank
};

class CRunCheckpoints;
struct CRunSnapshot;

class CRunWindow {
 public:
  virtual ~CRunWindow() = default;

  virtual CSharedState& State() = 0;
  virtual const CRunSettings& Settings() const = 0;
  // Milliseconds of a clock that wraps at 2^32, for the steps' times.
  virtual std::uint32_t TickCount() = 0;
  // Draws the network anew from the Initialization settings (start of every trial).
  virtual void RandomizeNetwork() = 0;
  // The most bytes that a step's arrays may take in all while `heldBytes` of them are held
  // already (the limits the process runs under, less its other use); empty when nothing limits
  // them. Asked before a step's large arrays are taken, whose pages are touched only later.
  virtual std::optional<double> MemoryForArrays(double heldBytes) = 0;

  // Before anything is trained; false when the run cannot start (the results file could not
  // be created), after the window has said so.
  virtual bool RunStarting() = 0;
  virtual void StepStarted(const CStepStart& start) = 0;
  // After every iteration: its number and its error.
  virtual void Progress(std::uint32_t iteration, double error) = 0;
  // history: the step's errors, element 0 before its first iteration; errors: the final error
  // of every step so far. The trained network is in the state's arrays during the call.
  virtual void StepEnded(const CStepEnd& end, const CDoubleArray& history,
                         const CDoubleArray& errors) = 0;
  // Before StepEnded, with a validation set only: the validation errors of the step's networks
  // beside its history, and the validation error of every step so far beside its errors.
  virtual void StepValidated(const CDoubleArray& history, const CDoubleArray& errors) {
    static_cast<void>(history);
    static_cast<void>(errors);
  }
  // After StepEnded; false when the block could not be written and the run cannot go on (the
  // window has said why): the run then ends as a stop does.
  virtual bool ResultBlockReady(const CResultBlock& block) = 0;
  // Before RunEnded, when the run keeps its best network and has met one: that network is back
  // in the state's arrays.
  virtual void NetworkKept(const CKeptStep& kept) { static_cast<void>(kept); }
  // The run's last report; m_bRunning is already clear.
  virtual void RunEnded(RunEnd how, RunFailure failure, const CFailureDetail& detail) = 0;
  // Where the run's snapshots go and what it continues from (engine/RunSnapshot.h); none
  // keeps none.
  virtual CRunCheckpoints* Checkpoints() { return nullptr; }
  // A run that continues a snapshot, once its network and record are back in place: what the
  // window showed of the steps before is for it to show again.
  virtual void RunResumed(const CRunSnapshot& snapshot) { static_cast<void>(snapshot); }
};

}  // namespace quorvane
