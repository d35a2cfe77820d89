/*
 * Computes a trial parameter vector by adding damping to the quasi-Hessian, inverting it and
 * multiplying by the gradient. ComputeDampedStep fills the matrix that InvertHessian then
 * overwrites with its LU factors.
 */
#include "engine/DampedStep.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "engine/LUSolve.h"
#include "engine/Preconditions.h"

bool InvertHessian(CSharedState& s) {
  const std::size_t M = s.m_nParams;
  RequireSize(s.m_pHessian, M, M, "m_pHessian");
  RequireSize(s.m_pHessianInv, M, M, "m_pHessianInv");
  std::vector<std::size_t> perm;
  try {
    perm.resize(M);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The inverse needs the factors and row swaps of the decomposition, so it is skipped when that
  // returns false. Both calls watch the same cancel flag.
  return LUdcmp(s.m_pHessian.Data(), M, perm.data(), &s.m_bCancelKernels) &&
         LUInverse(s.m_pHessian.Data(), M, perm.data(), s.m_pHessianInv.Data(),
                   &s.m_bCancelKernels);
}

bool ComputeDampedStep(CSharedState& s, const COwnedArray& savedHessian, double mu) {
  const std::size_t M = s.m_nParams;
  RequireSize(savedHessian, M, M, "the saved quasi-Hessian");
  RequireSize(s.m_pHessian, M, M, "m_pHessian");
  RequireSize(s.m_pGradient, M, 1, "m_pGradient");
  RequireSize(s.m_pParams, M, 1, "m_pParams");
  RequireSize(s.m_pParamsSaved, M, 1, "m_pParamsSaved");
  double* Q = s.m_pHessian.Data();
  // Starting from the undamped copy each time keeps an earlier mu, or earlier LU factors, out of
  // this trial.
  std::copy_n(savedHessian.Data(), M * M, Q);
  for (std::size_t i = 0; i < M; ++i) Q[i * M + i] += mu;
  if (!InvertHessian(s)) return false;

  const double* __restrict inv = s.m_pHessianInv.Data();
  const double* __restrict g = s.m_pGradient.Data();
  const double* __restrict saved = s.m_pParamsSaved.Data();
  double* __restrict params = s.m_pParams.Data();
  for (std::size_t i = 0; i < M; ++i) {
    const double* __restrict row = inv + i * M;
    double step = 0.0;
    for (std::size_t k = 0; k < M; ++k) step += row[k] * g[k];
    // Steps from the saved vector, so repeated trials do not add up. With M = 1, Q = 3, mu = 1, g
    // = 2 and saved = 5, the inverse is 0.25 and the result 4.5.
    params[i] = saved[i] - step;
  }
  return true;
}
