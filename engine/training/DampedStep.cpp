/*
 * Computes a damped second-order step in three stages that must run in order: the saved matrix is
 * copied and damped, the copy is inverted through its LU factors, and the inverse times the
 * gradient is subtracted from the saved vector. The saved matrix and vector are only read, so a
 * step can be repeated with another mu from the same start.
 */
#include "engine/training/DampedStep.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/kernels/LUInverse.h"
#include "engine/kernels/LUSolve.h"
#include "engine/kernels/ParallelCopy.h"
#include "engine/kernels/Preconditions.h"
#include "engine/kernels/ThreadPool.h"

namespace quorvane {

bool InvertHessian(std::size_t M, std::span<double> hessian, std::span<double> inverse,
                   CCancelFlag cancel) {
  RequireSize(hessian, M, M, "m_pHessian");
  RequireSize(inverse, M, M, "m_pHessianInv");
  std::vector<std::size_t> perm;
  // Only a failed allocation of the permutation is turned into false here; exceptions from the
  // decomposition pass through to the caller.
  try {
    perm.resize(M);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The substitution needs the factors and the permutation that LUdcmp leaves, so it is skipped
  // when the decomposition returns false.
  return LUdcmp(hessian.data(), M, perm.data(), cancel) &&
         LUInverse(hessian.data(), M, perm.data(), inverse.data(), cancel);
}

void DampMatrix(std::size_t M, std::span<const double> savedHessian, double mu,
                std::span<double> hessian) {
  RequireSize(savedHessian, M, M, "the saved quasi-Hessian");
  RequireSize(hessian, M, M, "m_pHessian");
  double* Q = hessian.data();
  ParallelCopy(savedHessian.data(), M * M, Q);
  // Row-major diagonal: for M = 3 these are elements 0, 4 and 8.
  for (std::size_t i = 0; i < M; ++i) Q[i * M + i] += mu;
}

void StepFromInverse(std::size_t M, const CDampedStepArrays& arrays) {
  RequireSize(arrays.inverse, M, M, "m_pHessianInv");
  RequireSize(arrays.gradient, M, 1, "m_pGradient");
  RequireSize(arrays.params, M, 1, "m_pParams");
  RequireSize(arrays.savedParams, M, 1, "m_pParamsSaved");
  // The product shared out by rows; each row's sum stays in column order.
  constexpr std::size_t kRowsPerTask = 16;
  const double* inv = arrays.inverse.data();
  const double* g = arrays.gradient.data();
  const double* saved = arrays.savedParams.data();
  double* params = arrays.params.data();
  // The task count rounds up: M = 40 gives 3 tasks, for rows 0-15, 16-31 and 32-39. Each element
  // of params is written by one task, so the tasks need no lock.
  ParallelForWork((M + kRowsPerTask - 1) / kRowsPerTask, double(M) * M, [&](std::size_t task) {
    const std::size_t end = std::min(M, (task + 1) * kRowsPerTask);
    for (std::size_t i = task * kRowsPerTask; i < end; ++i) {
      const double* __restrict row = inv + i * M;
      double step = 0.0;
      for (std::size_t k = 0; k < M; ++k) step += row[k] * g[k];
      params[i] = saved[i] - step;
    }
  });
}

bool ComputeDampedStep(std::size_t M, const CDampedStepArrays& arrays, double mu,
                       CCancelFlag cancel) {
  DampMatrix(M, arrays.savedHessian, mu, arrays.hessian);
  // On failure params is not written, but the work matrix has already been overwritten.
  if (!InvertHessian(M, arrays.hessian, arrays.inverse, cancel)) return false;
  StepFromInverse(M, arrays);
  return true;
}

}  // namespace quorvane
