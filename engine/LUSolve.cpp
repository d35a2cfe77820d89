#include "engine/LUSolve.h"

#include <algorithm>
#include <cmath>

#include "model/OwnedArray.h"

CSingularMatrixError::CSingularMatrixError() : std::runtime_error("Singular matrix in LUdcmp") {}

bool LUdcmp(double* a, std::size_t n, std::size_t* perm) {
  COwnedArray scales;
  if (!scales.Allocate(n)) return false;
  double* scale = scales.Data();
  // Every row is scaled before the first elimination, so a zero row fails on an untouched matrix.
  for (std::size_t i = 0; i < n; ++i) {
    const double* row = a + i * n;
    double big = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      const double magnitude = std::fabs(row[k]);
      if (magnitude > big) big = magnitude;
    }
    if (big == 0.0) throw CSingularMatrixError();
    scale[i] = 1.0 / big;
  }

  for (std::size_t k = 0; k < n; ++k) {
    double big = 0.0;
    std::size_t pivot = k;
    for (std::size_t i = k; i < n; ++i) {
      const double candidate = scale[i] * std::fabs(a[i * n + k]);
      if (candidate > big) {
        big = candidate;
        pivot = i;
      }
    }
    if (pivot != k) {
      std::swap_ranges(a + pivot * n, a + pivot * n + n, a + k * n);
      scale[pivot] = scale[k];
    }
    perm[k] = pivot;
    double* __restrict rowK = a + k * n;
    if (rowK[k] == 0.0) rowK[k] = 1e-40;
    for (std::size_t i = k + 1; i < n; ++i) {
      double* __restrict rowI = a + i * n;
      const double factor = rowI[k] / rowK[k];
      rowI[k] = factor;
      for (std::size_t j = k + 1; j < n; ++j) rowI[j] -= factor * rowK[j];
    }
  }
  return true;
}

void LUSolve(const double* a, std::size_t n, const std::size_t* perm, const double* b, double* x) {
  for (std::size_t i = 0; i < n; ++i) x[i] = b[i];
  // first is one past the first non-zero element met, 0 while none has been: the leading zeros
  // of the right-hand side add nothing, so the forward sums start there.
  std::size_t first = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t q = perm[i];
    double sum = x[q];
    x[q] = x[i];
    if (first != 0) {
      const double* row = a + i * n;
      for (std::size_t j = first - 1; j < i; ++j) sum -= row[j] * x[j];
    } else if (sum != 0.0) {
      first = i + 1;
    }
    x[i] = sum;
  }
  for (std::size_t i = n; i-- > 0;) {
    const double* row = a + i * n;
    double sum = x[i];
    for (std::size_t j = i + 1; j < n; ++j) sum -= row[j] * x[j];
    x[i] = sum / row[i];
  }
}
