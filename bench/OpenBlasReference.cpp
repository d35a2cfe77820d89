/*
 * Computes J^T e, J^T J and a matrix inverse through OpenBLAS and LAPACKE. PrepareExplicitJacobian
 * has to size the scratch first; OpenBlasQuasiHessian then fills J and e on the engine's threads
 * and reduces them to g and Q. OpenBlasFullProduct reuses the J left by that call, while
 * LapackInverse works on its own.
 */
#include "OpenBlasReference.h"

#include <cblas.h>
#include <lapacke.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/JacobianRow.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/StateOperations.h"

namespace quorvane {

// LapackInverse hands its int pivots straight to LAPACKE, so the index types must match.
static_assert(sizeof(lapack_int) == sizeof(int), "LAPACKE built with 32-bit indices");

bool PrepareExplicitJacobian(const CSharedState& s, bool withInWeights, CExplicitJacobian& work) {
  CJacobianRow row;
  if (!row.Prepare(DataOf(s), NetworkOf(s), withInWeights)) return false;
  const std::size_t M = row.Length();
  work.J.assign(std::size_t{s.m_nPatterns} * M, 0.0);
  work.e.assign(s.m_nPatterns, 0.0);
  work.g.assign(M, 0.0);
  work.Q.assign(M * M, 0.0);
  return true;
}

void OpenBlasQuasiHessian(const CSharedState& s, bool withInWeights, CExplicitJacobian& work) {
  constexpr std::uint32_t kRowsPerTask = 64;
  const std::uint32_t P = s.m_nPatterns;
  std::size_t M = 0;
  {
    CJacobianRow row;
    row.Prepare(DataOf(s), NetworkOf(s), withInWeights);
    M = row.Length();
  }
  // The task count rounds up: 569 patterns make 9 tasks, the last with 57 rows. Tasks write
  // disjoint rows of J and entries of e, so they need no lock.
  ParallelFor((P + kRowsPerTask - 1) / kRowsPerTask, [&](std::size_t task) {
    // The row outlives the task on its thread, so each task prepares it again for the current
    // state.
    thread_local CJacobianRow row;
    row.Prepare(DataOf(s), NetworkOf(s), withInWeights);
    const std::uint32_t first = static_cast<std::uint32_t>(task) * kRowsPerTask;
    const std::uint32_t end = std::min(P, first + kRowsPerTask);
    for (std::uint32_t p = first; p < end; ++p) work.e[p] = row.Build(p, work.J.data() + p * M);
  });
  const int m = static_cast<int>(M);
  const int patterns = static_cast<int>(P);
  cblas_dgemv(CblasRowMajor, CblasTrans, patterns, m, 1.0, work.J.data(), m, work.e.data(), 1, 0.0,
              work.g.data(), 1);
  // A beta of 0 overwrites the upper triangle; the lower one is left untouched.
  cblas_dsyrk(CblasRowMajor, CblasUpper, CblasTrans, m, patterns, 1.0, work.J.data(), m, 0.0,
              work.Q.data(), m);
}

void OpenBlasFullProduct(CExplicitJacobian& work, std::size_t patterns, std::size_t M) {
  work.C.resize(M * M);
  const int m = static_cast<int>(M);
  cblas_dgemm(CblasRowMajor, CblasTrans, CblasNoTrans, m, m, static_cast<int>(patterns), 1.0,
              work.J.data(), m, work.J.data(), m, 0.0, work.C.data(), m);
}

void LapackInverse(double* a, int n, std::vector<int>& ipiv) {
  ipiv.resize(static_cast<std::size_t>(n));
  // The benchmarked matrices are symmetric, so column-major storage spares LAPACKE the
  // transposed copies that row-major would make.
  LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, a, n, ipiv.data());
  // dgetri needs the factors and pivots that dgetrf just left in a and ipiv.
  LAPACKE_dgetri(LAPACK_COL_MAJOR, n, a, n, ipiv.data());
}

void UseOpenBlasThreads(int count) { openblas_set_num_threads(count); }

}  // namespace quorvane
