/*
 * Carries a training run from its start to its reported end. RunTrials passes the whole trial loop
 * to RunGuarded as a body, whose result or exception decides how the run ends. A trial goes
 * through StartRecordedStep, IterateRecovering, MarkSingularEnd, EndStep and KeepStepEnd in that
 * order, with one CRunRecord holding the history, sums and position they share. Where the window
 * has checkpoints, Keep copies record and network into a snapshot, and FirstStep reads one back so
 * that the loop goes on from there.
 */
#include "engine/training/RunDriver.h"

#include <cmath>
#include <utility>

#include "engine/kernels/Cancellation.h"
#include "engine/kernels/LUSolve.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/CurveModes.h"
#include "engine/training/StateOperations.h"

namespace quorvane {

namespace run_parts {

namespace {

// Thrown past the rest of the run when the window could not write a results block.
struct CBlockNotWritten {};

// Below both, a step's iterations ran slower on all of 15 cores than on one in whole fits:
// each parallel loop was worth sharing alone, but the pool's wake-ups and waits over an
// iteration's many short loops cost more than they saved.
constexpr std::uint64_t kSharedStepPatterns = 1000;
constexpr double kSharedStepWork = 20e6;  // patterns times the squared parameter count

// Both limits must be undercut: 569 patterns with 150 parameters give about 12.8e6 and count as
// small, with 200 parameters about 22.8e6 and do not. The product is taken in double, so it cannot
// wrap.
bool SmallStep(const CSharedState& s) {
  const double m = double(s.m_nParams);
  return s.m_nPatterns < kSharedStepPatterns && double(s.m_nPatterns) * m * m < kSharedStepWork;
}

// Hands the window's checkpoints the run as it is, at the position given.
void Keep(CRunWindow& window, const CRunRecord& run, CRunSnapshot snapshot) {
  CRunCheckpoints* checkpoints = window.Checkpoints();
  if (!checkpoints) return;
  snapshot.networksDrawn = run.networksDrawn;
  snapshot.history = run.history.Values();
  snapshot.errors = run.errors.Values();
  snapshot.totalTime = run.totalTime;
  snapshot.totalError = run.totalError;
  snapshot.dropped = run.dropped;
  snapshot.watch = run.watch.Saved();
  SnapshotNetwork(window.State(), snapshot);
  checkpoints->Keep(std::move(snapshot));
}

// A snapshot inside the step under way, after `iteration` of its iterations.
void KeepInStep(CRunWindow& window, const CTrainingStep& step, const CRunRecord& run, bool trial,
                std::uint32_t iteration) {
  // Returning here spares runs without checkpoints the copy that SavedState makes.
  if (!window.Checkpoints()) return;
  CRunSnapshot snapshot;
  snapshot.kind = trial ? StepKind::Trial : StepKind::GrowthStep;
  snapshot.step = run.step;
  snapshot.inStep = true;
  snapshot.iteration = iteration;
  // The time spent is saved, not the start tick, because a later run's tick count has another
  // origin.
  snapshot.stepElapsedMs = window.TickCount() - run.stepStart;
  snapshot.stepState = step.SavedState();
  Keep(window, run, std::move(snapshot));
}

}  // namespace

std::optional<std::uint32_t> FirstStep(CRunWindow& window, CRunRecord& run) {
  CRunCheckpoints* checkpoints = window.Checkpoints();
  std::optional<CRunSnapshot> snapshot = checkpoints ? checkpoints->Resume() : std::nullopt;
  if (!snapshot) return 0;
  RequireMemory(RestoreNetwork(*snapshot, window.State()));
  run.history.RemoveAll();
  for (double value : snapshot->history) run.history.Add(value);
  run.errors.RemoveAll();
  for (double value : snapshot->errors) run.errors.Add(value);
  run.totalTime = snapshot->totalTime;
  run.totalError = snapshot->totalError;
  run.dropped = snapshot->dropped;
  run.watch.Resume(snapshot->watch);
  run.networksDrawn = snapshot->networksDrawn;
  run.resumed = true;
  window.RunResumed(*snapshot);
  // Without a value, RunTrials starts its loop at the trial count, does no pass and goes straight
  // to the normal end.
  if (snapshot->ended) return std::nullopt;
  const std::uint32_t first = snapshot->step;
  // Only a snapshot from inside a step has iterations to continue; one kept at a step's end
  // already names the next step.
  if (snapshot->inStep) run.continuing = std::move(snapshot);
  return first;
}

void StartRecordedStep(CRunWindow& window, CRunRecord& run, StepKind kind, std::uint32_t index,
                       bool restartPatience) {
  run.step = index;
  run.stepStart = window.TickCount();
  if (run.continuing) {
    // Moves the start back by the time already spent. At tick 300 with 7000 ms spent it wraps to
    // 4294960596, and the unsigned difference in EndStep still comes out right. The history and
    // watch that FirstStep restored must stay, hence the early return.
    run.stepStart -= run.continuing->stepElapsedMs;
    return;
  }
  run.watch.StartStep(kind, index, window.State().m_nUnits, restartPatience);
  run.history.RemoveAll();
}

void KeepStepEnd(CRunWindow& window, const CRunRecord& run, StepKind kind, std::uint32_t next,
                 bool ended) {
  if (!window.Checkpoints()) return;
  CRunSnapshot snapshot;
  snapshot.kind = kind;
  snapshot.step = next;
  snapshot.ended = ended;
  Keep(window, run, std::move(snapshot));
}

unsigned NotStarted(CRunWindow& window) {
  window.State().m_bRunning = 0;
  window.RunEnded(RunEnd::NoResultFile, RunFailure::None, {});
  return 1;
}

// The run's end keeps its best network, when it has one.
void PutBackKept(CRunWindow& window, const CRunRecord& run) {
  if (const std::optional<CKeptStep> kept = run.watch.Restore(window.State()))
    window.NetworkKept(*kept);
}

void SetUpStep(CRunWindow& window, CTrainingStep& step, CRunRecord& run) {
  step.SetWeightDecay(window.Settings().generalisation.weightDecay);
  const bool recover = window.Settings().recoverSingular;
  step.SetSingularRecovery(recover);
  if (recover) run.watch.FollowDrops();
  // The step holds on to this reference, so the window must outlive its use of the callback.
  step.SetMemoryRoom([&window](double heldBytes) { return window.MemoryForArrays(heldBytes); });
}

unsigned RunGuarded(CRunWindow& window, CTrainingStep& step, CRunRecord& run,
                    const std::function<bool()>& body) {
  RunFailure failure = RunFailure::None;
  CFailureDetail detail;
  try {
    // No Finish on this path: EndStep has already finished each step that ran.
    if (body()) {
      PutBackKept(window, run);
      window.State().m_bRunning = 0;
      window.RunEnded(RunEnd::Normal, RunFailure::None, {});
      return 0;
    }
  } catch (const CTrainingCancelled&) {
  } catch (const CBlockNotWritten&) {
  } catch (const CSingularMatrixError&) {
    failure = RunFailure::SingularMatrix;
  } catch (const CTrainingFailure& e) {
    failure = e.Reason();
    detail = e.Detail();
  }
  // An exception can leave the step in the middle of an iteration. After a block that was not
  // written EndStep has already called Finish, so a second call must do no harm.
  step.Finish();
  PutBackKept(window, run);
  window.State().m_bRunning = 0;
  window.RunEnded(RunEnd::Stopped, failure, detail);
  return 1;
}

bool IterateStep(CRunWindow& window, CTrainingStep& step, CRunRecord& run, bool trial,
                 std::uint32_t& performed) {
  CSharedState& s = window.State();
  CDoubleArray& history = run.history;
  RequireMemory(PackParams(s));
  // Stays in force until this function returns, so it covers Prepare, Evaluate and every Iterate.
  // It comes after PackParams because SmallStep reads the parameter count.
  const CSerialLoops serial(SmallStep(s));
  step.Prepare(s);
  // 64 bits, so a count of 4294967295 iterations still ends.
  std::uint64_t first = 1;
  // The exchange empties continuing, so the steps after this one start afresh. ResumeState follows
  // Prepare, which would otherwise reset the restored values. With 40 iterations done the history
  // holds 41 errors and the loop goes on at 41.
  if (const std::optional<CRunSnapshot> resume = std::exchange(run.continuing, std::nullopt)) {
    step.ResumeState(resume->stepState);
    performed = resume->iteration;
    first = std::uint64_t{performed} + 1;
  } else {
    history.Add(step.Evaluate(s));
    performed = 0;
    const std::optional<double> startValidation = run.watch.Record(s);
    if (trial) run.watch.Consider(s, 0, history[0], startValidation);
  }
  const std::uint32_t every = window.Checkpoints() ? window.Checkpoints()->Every() : 0;
  // The limit is read again on each pass, so a change made during the run takes effect.
  for (std::uint64_t k = first; k <= s.m_nIterations.load(); ++k) {
    if (!s.m_bRunning.load()) {
      KeepInStep(window, step, run, trial, performed);
      return false;
    }
    // Makes room for element k, which Iterate fills in.
    history.Add(0.0);
    step.Iterate(s, history, static_cast<std::size_t>(k));
    // Set only after Iterate returns, so that after an exception it still counts whole iterations;
    // IterateRecovering trims the history by it.
    performed = static_cast<std::uint32_t>(k);
    const double error = history[static_cast<std::size_t>(k)];
    window.Progress(performed, error);
    const std::optional<double> validationError = run.watch.Record(s);
    // Considered before the desired error is tested, so the network that reaches it can be kept
    // too.
    if (trial && run.watch.Consider(s, performed, error, validationError)) break;
    if (trial && error < s.m_dDesiredError.load()) break;
    // The last iteration's state is kept at the step's end.
    if (every != 0 && performed % every == 0 && k < s.m_nIterations.load())
      KeepInStep(window, step, run, trial, performed);
  }
  return true;
}

bool IterateRecovering(CRunWindow& window, CTrainingStep& step, CRunRecord& run, bool trial,
                       std::uint32_t& performed, bool& singular) {
  try {
    return IterateStep(window, step, run, trial, performed);
  } catch (const CSingularMatrixError&) {
    if (!window.Settings().recoverSingular) throw;
    // The iteration that failed has its 0 in the history and nothing else.
    run.history.SetSize(std::size_t{performed} + 1);
    // Returning true sends the caller on to EndStep as after an ordinary step; with 7 whole
    // iterations the history was cut to 8 errors.
    singular = true;
    return true;
  }
}

void MarkSingularEnd(CStepEnd& end, bool singular) {
  // No iterations, or 12 that left a NaN, means dropped; 12 with a finite error means stalled.
  end.dropped = singular && (end.iterations == 0 || !std::isfinite(end.error));
  end.stalled = singular && !end.dropped;
}

bool EndStep(CRunWindow& window, CTrainingStep& step, CStepEnd end, std::uint32_t startTicks,
             std::uint32_t blockIterations, CRunRecord& run) {
  // Milliseconds between two tick counts as seconds; the count wraps at 2^32.
  end.partialTime = static_cast<std::uint32_t>(window.TickCount() - startTicks) * 0.001;
  step.Finish();
  run.totalTime += end.partialTime;
  if (end.dropped)
    ++run.dropped;
  else
    run.totalError += end.error;
  // Dropped steps are listed as well, so the list's size counts every finished step; RunTrials
  // compares it with the dropped count.
  run.errors.Add(end.error);
  const bool trial = end.kind == StepKind::Trial;
  const double steps = end.index + 1.0;
  const double trained = steps - run.dropped;
  end.runTime = trial ? run.totalTime / steps : run.totalTime;
  // Trials report means: at index 4 with one dropped and a total error of 0.8, the error is 0.8 /
  // 4 = 0.2, while the time is divided by all 5. With none trained the step's own error stands in,
  // avoiding a division by zero.
  end.runError = trial ? (trained != 0.0 ? run.totalError / trained : end.error) : end.error;
  CValidationWatch& watch = run.watch;
  if (end.dropped) watch.DropStep();
  if (!watch.History().IsEmpty())
    end.validationError = watch.History()[watch.History().GetSize() - 1];
  const CSharedState& s = window.State();
  // Trials were already considered at each iteration in IterateStep; a growth step counts once,
  // here.
  const bool spent = !trial && watch.Consider(s, end.iterations, end.error, end.validationError);
  watch.EndStep(s, end.iterations, end.error, end.validationError);
  if (watch.Validates()) window.StepValidated(watch.History(), watch.Errors());
  window.StepEnded(end, run.history, run.errors);
  if (!window.ResultBlockReady({end.units, blockIterations, end.error, trial}))
    throw CBlockNotWritten();
  return spent;
}

}  // namespace run_parts

using namespace run_parts;

unsigned RunTrials(CRunWindow& window, CTrainingStep& step) {
  CSharedState& s = window.State();
  if (!window.RunStarting()) return NotStarted(window);
  CRunRecord run(window.Settings());
  SetUpStep(window, step, run);
  // FirstStep runs inside the body too, so a training failure while restoring is reported as the
  // run's end.
  return RunGuarded(window, step, run, [&] {
    const std::optional<std::uint32_t> first = FirstStep(window, run);
    for (std::uint32_t t = first.value_or(s.m_nTrials.load()); t < s.m_nTrials.load(); ++t) {
      // A trial taken up again trains on the network it had drawn.
      if (!window.Settings().fromFile && !run.continuing) {
        // A network from a file is not redrawn, and a continued trial must keep the weights
        // FirstStep restored.
        window.RandomizeNetwork();
        ++run.networksDrawn;
      }
      window.StepStarted({StepKind::Trial, t, s.m_nUnits});
      StartRecordedStep(window, run, StepKind::Trial, t, true);
      std::uint32_t performed = 0;
      bool singular = false;
      // No snapshot is needed here, as IterateStep keeps one when it sees the stop request.
      if (!IterateRecovering(window, step, run, true, performed, singular)) return false;
      CStepEnd end;
      end.kind = StepKind::Trial;
      end.index = t;
      end.units = s.m_nUnits;
      end.iterations = performed;
      end.error = run.history[run.history.GetSize() - 1];
      end.curve = CurveModeAt(s.m_nCurveMode.load()).trialCurve;
      // Rises by one every ten trials: 1 for trials 0 to 9, 2 for 10 to 19.
      end.summaryScale = t / 10 + 1;
      MarkSingularEnd(end, singular);
      EndStep(window, step, end, run.stepStart, performed, run);
      // Even the last trial is saved as not ended, so a resumed run with a higher trial count goes
      // on from t + 1.
      KeepStepEnd(window, run, StepKind::Trial, t + 1, false);
    }
    // Only a run in which no trial trained fails for its singular matrices.
    if (run.dropped != 0 && run.dropped == run.errors.GetSize()) throw CSingularMatrixError();
    return true;
  });
}

}  // namespace quorvane
