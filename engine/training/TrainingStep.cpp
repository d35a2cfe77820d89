/*
 * Checks that a step's large arrays fit in memory before they are taken, and turns a shortfall
 * into the CTrainingFailure that ends the run. Sizes are summed in doubles and become bytes only
 * in Fits, which compares the whole need, held arrays included, with the room's answer.
 */
#include "engine/training/TrainingStep.h"

#include "engine/kernels/LUSolve.h"
#include "engine/kernels/QuasiHessian.h"

namespace quorvane {

namespace {

// Whether arrays of `needed` doubles in all, `held` of them held now, fit in `room`.
bool Fits(const CMemoryRoom& room, double needed, double held) {
  if (!room) return true;
  const std::optional<double> most = room(held * sizeof(double));
  return !most || needed * sizeof(double) <= *most;
}

}  // namespace

void RequireMemory(bool ok) {
  if (!ok) throw CTrainingFailure(RunFailure::OutOfMemory);
}

bool MatrixMemoryFits(const CMemoryRoom& room, const CSharedState& s,
                      const COwnedArray& savedHessian, double extra, double extraHeld) {
  // Floating point keeps the products from wrapping: for M = 100000, 3 M^2 is 3e10, past 32 bits.
  const double m = double(s.m_nParams);
  const double needed = 3.0 * m * m + double(BuildWorkDoubles(s.m_nParams)) +
                        double(LUdcmpWorkDoubles(s.m_nParams)) + extra;
  // Counts the same arrays as `needed`, at their present sizes, which may be left from a step with
  // another M.
  const double held = double(s.m_pHessian.Size()) + double(s.m_pHessianInv.Size()) +
                      double(savedHessian.Size()) + double(HeldBuildWorkDoubles()) +
                      double(HeldLUdcmpWorkDoubles()) + extraHeld;
  return Fits(room, needed, held);
}

void RequireMatrixMemory(const CMemoryRoom& room, const CSharedState& s,
                         const COwnedArray& savedHessian) {
  if (!MatrixMemoryFits(room, s, savedHessian, 0.0, 0.0))
    throw CTrainingFailure(RunFailure::OutOfMemory, CFailureDetail{s.m_nParams});
}

void RequireWorkMemory(const CMemoryRoom& room, const CSharedState& s) {
  if (!Fits(room, double(BuildWorkDoubles(s.m_nParams)), double(HeldBuildWorkDoubles())))
    throw CTrainingFailure(RunFailure::OutOfMemory);
}

}  // namespace quorvane
