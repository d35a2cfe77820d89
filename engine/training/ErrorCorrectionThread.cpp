// The Error Correction Algorithm's worker: instead of trials, growth steps that each add one
// unit at the worst pattern and train the whole network with the damped second-order step for
// the set number of iterations, until the error is below the desired error or the unit budget
// is spent (or, recovering from singular matrices, a unit's damped matrix stays singular).
// Online runs continue from the trained network.

#include "engine/kernels/LUSolve.h"
#include "engine/training/CurveModes.h"
#include "engine/training/NetworkGrowth.h"
#include "engine/training/RunDriver.h"
#include "engine/training/SecondOrderStep.h"
#include "engine/training/StateOperations.h"
#include "engine/training/TrainingThreads.h"
#include "model/NetworkArrays.h"

namespace quorvane {

namespace {

using namespace run_parts;

// Online runs start from the trained network; its outputs must cover every pattern.
void StartNetwork(CRunWindow& window) {
  CSharedState& s = window.State();
  if (!window.Settings().online) {
    RequireMemory(ClearNetwork(s));
    return;
  }
  // A data set loaded since the network was trained may have another number of inputs.
  if (!NetworkMatchesDataSet(s)) throw CTrainingFailure(RunFailure::NoTrainedNetwork);
  if (s.m_pOutputs.IsNull() || s.m_pOutputs.Size() < s.m_nPatterns)
    RequireMemory(s.m_pOutputs.Allocate(s.m_nPatterns));
  ComputeOutputsAndError(s);
}

}  // namespace

unsigned ErrorCorrectionThread(CRunWindow& window) {
  CSharedState& s = window.State();
  if (!window.RunStarting()) return NotStarted(window);
  CSecondOrderStep step(&BuildQuasiHessian, &ComputeOutputsAndError);
  CRunRecord run(window.Settings());
  SetUpStep(window, step, run);
  return RunGuarded(window, step, run, [&] {
    const std::optional<std::uint32_t> first = FirstStep(window, run);
    if (!run.resumed) StartNetwork(window);
    for (std::uint32_t u = first.value_or(s.m_nMaxUnits); u < s.m_nMaxUnits; ++u) {
      // A growth step taken up again has its unit.
      if (!run.continuing) RequireMemory(AddUnit(s));
      window.StepStarted({StepKind::GrowthStep, u, s.m_nUnits});
      StartRecordedStep(window, run, StepKind::GrowthStep, u, false);
      std::uint32_t performed = 0;
      // Every growth step runs all its iterations: the desired error is tested after it.
      bool singular = false;
      if (!IterateRecovering(window, step, run, false, performed, singular)) return false;
      CStepEnd end;
      end.kind = StepKind::GrowthStep;
      end.index = u;
      end.units = s.m_nUnits;
      end.iterations = performed;
      end.curve = CurveModeAt(s.m_nCurveMode.load()).growthCurve;
      end.summaryScale = s.m_nUnits / 10 + 1;
      // The trained network's outputs stay in m_pOutputs for the next unit's place.
      end.error = ComputeOutputsAndError(s);
      // A unit whose matrix stayed singular ends growth there, with what it trained or, when
      // nothing usable, dropped.
      MarkSingularEnd(end, singular);
      // Growth also ends once the validation error has not fallen for the patience's units.
      const bool spent = EndStep(window, step, end, run.stepStart, s.m_nIterations.load(), run);
      // A singular matrix ends growth too, as every later unit would be placed on its network;
      // the run ends with the best network kept, and fails only when its first unit trained
      // nothing.
      if (!spent && singular && u == 0 && end.dropped) throw CSingularMatrixError();
      const bool last = spent || singular || end.error < s.m_dDesiredError.load();
      KeepStepEnd(window, run, StepKind::GrowthStep, u + 1, last);
      if (last) break;
    }
    return true;
  });
}

}  // namespace quorvane
