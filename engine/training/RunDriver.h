#pragma once
// The run that every worker follows: trials (or, for the Error Correction Algorithm, growth
// steps), each packing the vector, evaluating the network and iterating with the stop request
// polled before every iteration, then one report of the step's end and its results block.
// Workers return 0 after a completed run and 1 after a stop, a failure, or a results file that
// could not be created.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/training/RunSnapshot.h"
#include "engine/training/RunWindow.h"
#include "engine/training/TrainingStep.h"
#include "engine/training/ValidationWatch.h"

namespace quorvane {

// The trial loop of the four gradient methods.
unsigned RunTrials(CRunWindow& window, CTrainingStep& step);

// Pieces the growth loop of the Error Correction Algorithm shares with the trial loop.
namespace run_parts {

// The run's lists and sums across its steps, and the watch over its networks.
struct CRunRecord {
  explicit CRunRecord(const CRunSettings& settings) : watch(settings.generalisation) {}

  CDoubleArray history;  // the current step's errors, element 0 before its first iteration
  CDoubleArray errors;   // the final error of every finished step
  double totalTime = 0.0;
  double totalError = 0.0;    // of the steps not dropped
  std::uint32_t dropped = 0;  // trials dropped for a damped matrix that stayed singular
  CValidationWatch watch;
  // Where the run is, for its snapshots: the step under way, its tick count at the start and
  // the networks drawn; the snapshot the step under way continues, taken by IterateStep.
  std::uint32_t step = 0;
  std::uint32_t stepStart = 0;
  std::uint32_t networksDrawn = 0;
  bool resumed = false;
  std::optional<CRunSnapshot> continuing;
};

// Ends a run that could not start; returns its exit code.
unsigned NotStarted(CRunWindow& window);
// Gives the step the run's settings (weight decay, singular recovery) and the window's memory
// room, and the watch the settings' part.
void SetUpStep(CRunWindow& window, CTrainingStep& step, CRunRecord& run);
// The step the run starts with: 0, or for a run that continues a snapshot of the window's
// checkpoints (network and record restored here, resumed set) the step it was in (then in
// continuing) or the next one; none when no step was left.
std::optional<std::uint32_t> FirstStep(CRunWindow& window, CRunRecord& run);
// A trial or growth step starts: its history and the watch's start afresh unless it continues
// a snapshot; its index and start ticks go into the record.
void StartRecordedStep(CRunWindow& window, CRunRecord& run, StepKind kind, std::uint32_t index,
                       bool restartPatience);
// A snapshot for the window's checkpoints after a step's end: `next` is the step to come, and
// ended says none does.
void KeepStepEnd(CRunWindow& window, const CRunRecord& run, StepKind kind, std::uint32_t next,
                 bool ended);
// Runs the body (true: every trial or growth step done; false: a stop request ended it) and
// ends the run accordingly; a cancel, a results block not written or a failure ends it like a
// stop, a failure with its reason. The step is finished on every way out but the normal one.
// A run that keeps its best network puts it back and reports it before its end.
unsigned RunGuarded(CRunWindow& window, CTrainingStep& step, CRunRecord& run,
                    const std::function<bool()>& body);
// Packs the vector, evaluates the network into the empty history and runs the iterations of one
// step, each network's validation error beside it. A trial stops early at the desired error
// and once its patience is spent, and each of its networks may become the kept one; a growth
// step runs all its iterations. False when a stop request ended it. A step that continues a
// snapshot goes on after its last saved iteration. Snapshots are kept every so many iterations
// as the checkpoints ask, and when a stop request ends the step.
bool IterateStep(CRunWindow& window, CTrainingStep& step, CRunRecord& run, bool trial,
                 std::uint32_t& performed);
// IterateStep, and for a run that recovers from singular matrices a step whose damped matrix
// stays singular ends after its last whole iteration (the step has put that network back) with
// singular set; without recovery the error goes on to end the run. False when a stop request
// ended it.
bool IterateRecovering(CRunWindow& window, CTrainingStep& step, CRunRecord& run, bool trial,
                       std::uint32_t& performed, bool& singular);
// After IterateRecovering, with end's iterations and error: a step whose matrix stayed
// singular keeps what its whole iterations trained (stalled), unless it had none or they left
// an error that is no number (dropped).
void MarkSingularEnd(CStepEnd& end, bool singular);
// Finishes the step and reports its end and its results block. `end` holds the step's kind,
// index, units, iterations, error, curve, scale and whether it was dropped; the times, the run's
// figures and the validation error are worked out here from the tick count at the step's start
// and the watch.
// A block the window could not write ends the run as a stop does, inside RunGuarded. True when
// a growth step's network spent the patience.
bool EndStep(CRunWindow& window, CTrainingStep& step, CStepEnd end, std::uint32_t startTicks,
             std::uint32_t blockIterations, CRunRecord& run);

}  // namespace run_parts

}  // namespace quorvane
