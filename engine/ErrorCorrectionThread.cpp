// The Error Correction Algorithm's worker: instead of trials, growth steps that each add one
// unit at the worst pattern and train the whole network with the damped second-order step for
// the set number of iterations, until the error is below the desired error or the unit budget
// is spent. Online runs continue from the trained network.

#include "engine/Evaluation.h"
#include "engine/NetworkGrowth.h"
#include "engine/ParamVector.h"
#include "engine/QuasiHessian.h"
#include "engine/RunDriver.h"
#include "engine/SecondOrderStep.h"
#include "engine/TrainingThreads.h"
#include "model/NetworkArrays.h"
#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "results/ResultBlock.h"

namespace {

using namespace run_parts;

// Online runs start from the trained network; its outputs must cover every pattern.
void StartNetwork(CRunWindow& window) {
  CSharedState& s = window.State();
  if (!window.Snapshot().online) {
    RequireMemory(ClearNetwork(s));
    return;
  }
  // A data set loaded since the network was trained may have another number of inputs.
  if (!NetworkMatchesDataSet(s)) throw CTrainingAbort("Pre-Trained RBF Network is Required!");
  if (s.m_pOutputs.IsNull() || s.m_pOutputs.Size() < s.m_nPatterns)
    RequireMemory(s.m_pOutputs.Allocate(s.m_nPatterns));
  ComputeOutputsAndError(s);
}

// Trains the grown network; false when a stop request ended it.
bool TrainGrowthStep(CRunWindow& window, CSecondOrderStep& step, CDoubleArray& history) {
  CSharedState& s = window.State();
  RequireMemory(PackParams(s));
  step.Prepare(s);
  history.Add(ComputeOutputsAndError(s));
  for (std::uint64_t k = 1; k <= s.m_nIterations.load(); ++k) {
    if (!s.m_bRunning.load()) return false;
    history.Add(0.0);
    step.Iterate(s, history, static_cast<std::size_t>(k));
    window.Progress(static_cast<std::uint32_t>(k), history[static_cast<std::size_t>(k)]);
  }
  return true;
}

}  // namespace

unsigned ErrorCorrectionThread(CRunWindow& window) {
  CSharedState& s = window.State();
  std::string resultPath;
  if (!OpenResults(window, resultPath)) return 1;
  CSecondOrderStep step(&BuildQuasiHessian, &ComputeOutputsAndError);
  CDoubleArray history;
  CDoubleArray unitErrors;
  double totalTime = 0.0;
  return RunGuarded(window, step, [&] {
    StartNetwork(window);
    for (std::uint32_t u = 0; u < s.m_nMaxUnits; ++u) {
      history.RemoveAll();
      RequireMemory(AddUnit(s));
      window.PostText(IDC_CUR_UNITS, std::to_string(s.m_nUnits));
      const std::uint32_t start = Host().TickCount();
      if (!TrainGrowthStep(window, step, history)) return false;
      window.FlushProgress();
      const double partial = SecondsSince(start);
      totalTime += partial;
      window.PostText(IDC_PARTIAL_TIME, Fixed(partial, 3));
      window.PostText(IDC_TOTAL_TIME, Fixed(totalTime, 3));
      if (s.m_nCurveMode.load() == 0) window.ShowIterationHistory(history, 2);
      const double error = ComputeOutputsAndError(s);
      window.PostText(IDC_TOTAL_ERROR, Fixed(error, 12));
      if (window.Snapshot().classification && s.m_nInputs >= 2) window.SampleClassMap();
      step.Finish();
      unitErrors.Add(error);
      window.ShowSummary(unitErrors, s.m_nUnits / 10 + 1, 2);
      if (window.Snapshot().saveResults)
        AppendResultBlock(s, resultPath, s.m_nUnits, s.m_nIterations.load(), error, false,
                          [&window](const std::string& m) { window.PostError(m); });
      if (error < s.m_dDesiredError.load()) break;
    }
    return true;
  });
}
