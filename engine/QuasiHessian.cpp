#include "engine/QuasiHessian.h"

#include <cstddef>
#include <cstdint>

#include "engine/JacobianRow.h"
#include "engine/Preconditions.h"

namespace {

// Patterns whose rows are added to Q in one sweep over the triangle. Each element still gets
// its products one pattern at a time, in pattern order, so the sums are those of a sweep per
// pattern; the sweep only loads and stores Q once per block instead of once per pattern.
constexpr std::size_t kBlock = 8;

// Q(i, k) += j_b(i) j_b(k) for k >= i and b = 0 .. B-1 in order, j_b at rows + b * M.
template <std::size_t B>
void AddRowProductsUpper(const double* __restrict rows, std::size_t M, double* __restrict Q) {
  for (std::size_t i = 0; i < M; ++i) {
    double ji[B];
    for (std::size_t b = 0; b < B; ++b) ji[b] = rows[b * M + i];
    double* __restrict q = Q + i * M;
    for (std::size_t k = i; k < M; ++k) {
      double sum = q[k];
      for (std::size_t b = 0; b < B; ++b) sum += ji[b] * rows[b * M + k];
      q[k] = sum;
    }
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

  COwnedArray block;
  if (!block.Allocate((Q ? kBlock : 1) * M)) return false;
  double* __restrict rows = block.Data();
  double* __restrict g = s.m_pGradient.Data();
  const std::uint32_t P = s.m_nPatterns;
  std::uint32_t p = 0;
  if (Q) {
    for (; P - p >= kBlock; p += kBlock) {
      for (std::size_t b = 0; b < kBlock; ++b) {
        const double e = row.Build(p + static_cast<std::uint32_t>(b), rows + b * M);
        for (std::size_t i = 0; i < M; ++i) g[i] += e * rows[b * M + i];
      }
      AddRowProductsUpper<kBlock>(rows, M, Q);
    }
  }
  for (; p < P; ++p) {
    const double e = row.Build(p, rows);
    for (std::size_t i = 0; i < M; ++i) g[i] += e * rows[i];
    if (Q) AddRowProductsUpper<1>(rows, M, Q);
  }
  if (Q) MirrorUpperToLower(M, Q);
  return true;
}

}  // namespace

bool BuildQuasiHessian(CSharedState& s) { return Accumulate(s, false, true); }
bool BuildQuasiHessianImproved(CSharedState& s) { return Accumulate(s, true, true); }
bool BuildGradient(CSharedState& s) { return Accumulate(s, false, false); }
bool BuildGradientImproved(CSharedState& s) { return Accumulate(s, true, false); }
