#include "engine/QuasiHessian.h"

#include <cstddef>
#include <cstdint>

#include "engine/JacobianRow.h"
#include "engine/Preconditions.h"

namespace {

// Q(i, k) += j(i) j(k) for k >= i: one row of the upper triangle per i, walked contiguously.
void AddRowProductUpper(const double* __restrict j, std::size_t M, double* __restrict Q) {
  for (std::size_t i = 0; i < M; ++i) {
    const double ji = j[i];
    double* __restrict q = Q + i * M;
    for (std::size_t k = i; k < M; ++k) q[k] += ji * j[k];
  }
}

void MirrorUpperToLower(std::size_t M, double* Q) {
  for (std::size_t i = 1; i < M; ++i) {
    for (std::size_t k = 0; k < i; ++k) Q[i * M + k] = Q[k * M + i];
  }
}

bool Accumulate(CSharedState& s, bool withInWeights, bool withHessian) {
  CJacobianRow row;
  if (!row.Prepare(s, withInWeights)) return false;
  const std::size_t M = row.Length();
  Require(M == s.m_nParams, "m_nParams does not match the layout of this builder");

  if (!s.m_pGradient.Allocate(M)) return false;
  double* __restrict Q = nullptr;
  if (withHessian) {
    s.m_pHessian.Release();
    s.m_pHessianInv.Release();
    std::size_t square = 0;
    if (!COwnedArray::Product(M, M, square) || !s.m_pHessian.Allocate(square) ||
        !s.m_pHessianInv.Allocate(square)) {
      return false;
    }
    Q = s.m_pHessian.Data();
  }

  double* __restrict g = s.m_pGradient.Data();
  const std::uint32_t P = s.m_nPatterns;
  for (std::uint32_t p = 0; p < P; ++p) {
    const double e = row.Build(p);
    const double* __restrict j = row.Row();
    for (std::size_t i = 0; i < M; ++i) g[i] += e * j[i];
    if (Q) AddRowProductUpper(j, M, Q);
  }
  if (Q) MirrorUpperToLower(M, Q);
  return true;
}

}  // namespace

bool BuildQuasiHessian(CSharedState& s) { return Accumulate(s, false, true); }
bool BuildQuasiHessianImproved(CSharedState& s) { return Accumulate(s, true, true); }
bool BuildGradient(CSharedState& s) { return Accumulate(s, false, false); }
bool BuildGradientImproved(CSharedState& s) { return Accumulate(s, true, false); }
