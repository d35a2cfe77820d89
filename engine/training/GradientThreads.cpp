// The four workers that follow the trial loop, each with its iteration step.

#include "engine/training/FirstOrderStep.h"
#include "engine/training/RunDriver.h"
#include "engine/training/SecondOrderStep.h"
#include "engine/training/StateOperations.h"
#include "engine/training/TrainingThreads.h"

namespace quorvane {

namespace {
// Only the two second order workers need this; it hands CSecondOrderStep a plain function of the
// state alone.
double Error(CSharedState& s) { return ComputeError(s); }
}  // namespace

// The step lives on this thread's stack for the whole run and RunTrials drives it through
// CTrainingStep, so the two second order workers differ only in the builder they pass.
unsigned SecondOrderThread(CRunWindow& window) {
  CSecondOrderStep step(&BuildQuasiHessian, &Error);
  return RunTrials(window, step);
}

unsigned ImprovedSecondOrderThread(CRunWindow& window) {
  CSecondOrderStep step(&BuildQuasiHessianImproved, &Error);
  return RunTrials(window, step);
}

unsigned FirstOrderThread(CRunWindow& window) {
  CFirstOrderStep step(&BuildGradient);
  return RunTrials(window, step);
}

unsigned ImprovedFirstOrderThread(CRunWindow& window) {
  CFirstOrderStep step(&BuildGradientImproved);
  return RunTrials(window, step);
}

}  // namespace quorvane
