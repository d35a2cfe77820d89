#include "engine/training/TrainingStep.h"

#include "engine/kernels/QuasiHessian.h"
#include "platform/MemoryLimits.h"

namespace quorvane {

namespace {

// Whether arrays of `needed` doubles in all, `held` of them held now, fit.
bool Fits(double needed, double held) {
  const std::optional<double> most = MemoryForArrays(CurrentMemoryFigures(), held * sizeof(double));
  return !most || needed * sizeof(double) <= *most;
}

}  // namespace

void RequireMemory(bool ok) {
  if (!ok) throw CTrainingFailure(RunFailure::OutOfMemory);
}

void RequireMatrixMemory(const CSharedState& s, const COwnedArray& savedHessian) {
  const double m = double(s.m_nParams);
  const double needed = 3.0 * m * m + double(BuildWorkDoubles(s.m_nParams));
  const double held = double(s.m_pHessian.Size()) + double(s.m_pHessianInv.Size()) +
                      double(savedHessian.Size()) + double(HeldBuildWorkDoubles());
  if (!Fits(needed, held))
    throw CTrainingFailure(RunFailure::OutOfMemory, CFailureDetail{s.m_nParams});
}

void RequireWorkMemory(const CSharedState& s) {
  if (!Fits(double(BuildWorkDoubles(s.m_nParams)), double(HeldBuildWorkDoubles())))
    throw CTrainingFailure(RunFailure::OutOfMemory);
}

}  // namespace quorvane
