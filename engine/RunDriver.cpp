/*
 * Runs a sequence of training trials on a worker and reports each one to the window. The results
 * file is opened first; the trials then run inside a guard that turns a stop request, a cancel or
 * a training exception into an exit code and one closing call to the window. The running flag in
 * the shared state links the two sides: the loop polls it, and it is clear before that closing
 * call.
 */
#include "engine/RunDriver.h"

#include "engine/Evaluation.h"
#include "engine/LUSolve.h"
#include "engine/ParamVector.h"
#include "platform/Host.h"
#include "platform/NumberConversion.h"
#include "resources/ControlIds.h"
#include "results/ResultBlock.h"
#include "results/ResultFiles.h"

namespace run_parts {

// Leaves the path untouched when results are not saved. On failure it has already ended the run,
// so the caller must only return.
bool OpenResults(CRunWindow& window, std::string& path) {
  if (!window.Snapshot().saveResults) return true;
  if (CreateResultFile(path, [&window](const std::string& t) { window.PostError(t); })) return true;
  window.PostError("Create Result File Failed!");
  window.State().m_bRunning = 0;
  window.RunEnded(RunEnd::NoResultFile);
  return false;
}

double SecondsSince(std::uint32_t startTicks) {
  // Unsigned subtraction survives a wrap of the counter: from 4294967000 to 704 gives 1000 ticks,
  // or 1 second.
  return static_cast<std::uint32_t>(Host().TickCount() - startTicks) * 0.001;
}

unsigned Abort(CRunWindow& window, const std::string& text) {
  window.PostError(text);
  window.State().m_bRunning = 0;
  window.RunEnded(RunEnd::Stopped);
  return 1;
}

unsigned Cancelled(CRunWindow& window) {
  window.State().m_bRunning = 0;
  window.RunEnded(RunEnd::Stopped);
  return 1;
}

unsigned RunGuarded(CRunWindow& window, CTrainingStep& step, const std::function<bool()>& body) {
  try {
    // The trial loop returns false only after finding the running flag clear, so it is not cleared
    // again here.
    if (!body()) {
      step.Finish();
      window.RunEnded(RunEnd::Stopped);
      return 1;
    }
  } catch (const CTrainingCancelled&) {
    step.Finish();
    return Cancelled(window);
  } catch (const CSingularMatrixError& e) {
    step.Finish();
    return Abort(window, e.what());
  } catch (const CTrainingAbort& e) {
    step.Finish();
    return Abort(window, e.what());
  }
  window.State().m_bRunning = 0;
  window.RunEnded(RunEnd::Normal);
  return 0;
}

std::string Fixed(double value, int decimals) { return FormatFixed(value, decimals); }

}  // namespace run_parts

namespace {

using namespace run_parts;

// One trial; false when a stop request ended it.
bool RunOneTrial(CRunWindow& window, CTrainingStep& step, CDoubleArray& history,
                 std::uint32_t& performed) {
  CSharedState& s = window.State();
  history.RemoveAll();
  RequireMemory(PackParams(s));
  step.Prepare(s);
  // Entry 0 is the error before training, so iteration k owns entry k. This first error is not
  // compared with the desired one.
  history.Add(ComputeError(s));
  performed = 0;
  // 64 bits, so a count of 4294967295 iterations still ends.
  for (std::uint64_t k = 1; k <= s.m_nIterations.load(); ++k) {
    if (!s.m_bRunning.load()) return false;
    // Adds the slot for iteration k before the step runs, since entry k is read right after it.
    history.Add(0.0);
    step.Iterate(s, history, static_cast<std::size_t>(k));
    performed = static_cast<std::uint32_t>(k);
    const double error = history[static_cast<std::size_t>(k)];
    window.Progress(performed, error);
    if (error < s.m_dDesiredError.load()) break;
  }
  return true;
}

}  // namespace

unsigned RunTrials(CRunWindow& window, CTrainingStep& step) {
  CSharedState& s = window.State();
  std::string resultPath;
  if (!OpenResults(window, resultPath)) return 1;
  CDoubleArray history;
  CDoubleArray trialErrors;
  double totalTime = 0.0;
  double totalError = 0.0;
  return RunGuarded(window, step, [&] {
    for (std::uint32_t t = 0; t < s.m_nTrials.load(); ++t) {
      if (!window.Snapshot().fromFile) window.RandomizeNetwork();
      // Timing starts after the network is drawn and ends before the plots, so neither counts.
      const std::uint32_t start = Host().TickCount();
      std::uint32_t performed = 0;
      if (!RunOneTrial(window, step, history, performed)) return false;
      window.FlushProgress();
      const double partial = SecondsSince(start);
      totalTime += partial;
      window.PostText(IDC_PARTIAL_TIME, Fixed(partial, 3));
      // Shows the mean per trial, not the sum: trials of 2 and 4 seconds give 3.000 after the
      // second.
      window.PostText(IDC_TOTAL_TIME, Fixed(totalTime / (t + 1.0), 3));
      const int curveMode = s.m_nCurveMode.load();
      if (curveMode == 0 || curveMode == 1) window.ShowIterationHistory(history, curveMode);
      if (window.Snapshot().classification && s.m_nInputs >= 2) window.SampleClassMap();
      step.Finish();

      // The last entry belongs to the last iteration performed, or is the starting error when the
      // iteration limit is 0.
      const double error = history[history.GetSize() - 1];
      trialErrors.Add(error);
      totalError += error;
      window.PostText(IDC_TOTAL_ERROR, Fixed(totalError / (t + 1.0), 12));
      // The scale grows by one every ten trials: 1 for the first ten, 2 from the eleventh.
      window.ShowSummary(trialErrors, t / 10 + 1, 0);
      if (window.Snapshot().saveResults)
        AppendResultBlock(s, resultPath, s.m_nUnits, performed, error, true,
                          [&window](const std::string& m) { window.PostError(m); });
    }
    return true;
  });
}
