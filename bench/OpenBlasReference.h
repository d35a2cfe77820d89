#pragma once
// The machine's limit for the engine's work, on OpenBLAS: the Jacobian of all
// patterns formed explicitly and reduced by dsyrk (upper triangle of J^T J) and dgemv (J^T e),
// and the inverse by LAPACK's dgetrf and dgetri. Used by the benchmarks only.

#include <cstddef>
#include <vector>

#include "model/SharedState.h"

namespace quorvane {

// Scratch of the explicit-Jacobian version, sized once outside the timed loop.
struct CExplicitJacobian {
  std::vector<double> J;  // P x M, row-major
  std::vector<double> e;  // P
  std::vector<double> g;  // M
  std::vector<double> Q;  // M x M, upper triangle written
  std::vector<double> C;  // M x M, the full product of OpenBlasFullProduct
};

// Sizes the scratch for the network in `s`; false when the rows cannot be prepared.
bool PrepareExplicitJacobian(const CSharedState& s, bool withInWeights, CExplicitJacobian& work);

// Forms every row and accumulates g and the upper triangle of Q through OpenBLAS. The rows are
// formed on the engine's threads (set them as OpenBLAS's), so the all-core reference forms its
// Jacobian on all cores too.
void OpenBlasQuasiHessian(const CSharedState& s, bool withInWeights, CExplicitJacobian& work);

// The machine's dense speed on the same operands: the full M x M product J^T J by dgemm
// (2 P M^2 flops), for the rows that OpenBlasQuasiHessian formed last in `work`.
void OpenBlasFullProduct(CExplicitJacobian& work, std::size_t patterns, std::size_t M);

// Inverts the n x n matrix in place with LAPACKE dgetrf and dgetri; ipiv holds n pivots.
void LapackInverse(double* a, int n, std::vector<int>& ipiv);

// The threads OpenBLAS uses from now on: one, or as many as the engine, for a comparison on the
// same cores.
void UseOpenBlasThreads(int count);

}  // namespace quorvane
