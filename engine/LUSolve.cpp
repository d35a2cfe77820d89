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

namespace {

// Right-hand sides whose back substitution shares one pass over the factors.
constexpr std::size_t kColumns = 8;

// Forward substitution in place on x, which holds the right-hand side.
void ForwardSubstitute(const double* a, std::size_t n, const std::size_t* perm, double* x) {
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
}

void BackSubstitute(const double* a, std::size_t n, double* x) {
  for (std::size_t i = n; i-- > 0;) {
    const double* row = a + i * n;
    double sum = x[i];
    for (std::size_t j = i + 1; j < n; ++j) sum -= row[j] * x[j];
    x[i] = sum / row[i];
  }
}

// ForwardSubstitute for kColumns vectors interleaved as x[i * kColumns + c]. Each vector keeps
// its own start (lo[c], n while it has met no non-zero); rows are read once for all vectors, in
// a masked stretch from the earliest start and an unmasked one once every vector has started.
void ForwardSubstituteBlock(const double* a, std::size_t n, const std::size_t* perm,
                            double* __restrict x) {
  std::size_t lo[kColumns];
  std::fill_n(lo, kColumns, n);
  std::size_t earliest = n;  // smallest lo
  std::size_t latest = n;    // largest lo, n until every vector has started
  for (std::size_t i = 0; i < n; ++i) {
    double* __restrict xi = x + i * kColumns;
    double* __restrict xq = x + perm[i] * kColumns;
    double sum[kColumns];
    for (std::size_t c = 0; c < kColumns; ++c) sum[c] = xq[c];
    for (std::size_t c = 0; c < kColumns; ++c) xq[c] = xi[c];
    const double* __restrict row = a + i * n;
    const std::size_t allStarted = std::min(latest, i);
    for (std::size_t j = earliest; j < allStarted; ++j) {
      for (std::size_t c = 0; c < kColumns; ++c) {
        if (j >= lo[c]) sum[c] -= row[j] * x[j * kColumns + c];
      }
    }
    for (std::size_t j = std::max(earliest, allStarted); j < i; ++j) {
      const double aij = row[j];
      const double* __restrict xj = x + j * kColumns;
      for (std::size_t c = 0; c < kColumns; ++c) sum[c] -= aij * xj[c];
    }
    bool started = false;
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (lo[c] == n && sum[c] != 0.0) {
        lo[c] = i;
        started = true;
      }
      xi[c] = sum[c];
    }
    if (started) {
      earliest = *std::min_element(lo, lo + kColumns);
      latest = *std::max_element(lo, lo + kColumns);
    }
  }
}

// BackSubstitute for kColumns vectors interleaved as x[i * kColumns + c]: each row of the
// factors is read once for all of them, and every vector's sum runs over j in the same order.
void BackSubstituteBlock(const double* a, std::size_t n, double* __restrict x) {
  for (std::size_t i = n; i-- > 0;) {
    const double* __restrict row = a + i * n;
    double sum[kColumns];
    for (std::size_t c = 0; c < kColumns; ++c) sum[c] = x[i * kColumns + c];
    for (std::size_t j = i + 1; j < n; ++j) {
      const double aij = row[j];
      const double* __restrict xj = x + j * kColumns;
      for (std::size_t c = 0; c < kColumns; ++c) sum[c] -= aij * xj[c];
    }
    for (std::size_t c = 0; c < kColumns; ++c) x[i * kColumns + c] = sum[c] / row[i];
  }
}

}  // namespace

void LUSolve(const double* a, std::size_t n, const std::size_t* perm, const double* b, double* x) {
  for (std::size_t i = 0; i < n; ++i) x[i] = b[i];
  ForwardSubstitute(a, n, perm, x);
  BackSubstitute(a, n, x);
}

bool LUInverse(const double* a, std::size_t n, const std::size_t* perm, double* inv) {
  COwnedArray scratch;
  if (!scratch.Allocate(n * kColumns)) return false;
  double* x = scratch.Data();
  std::size_t first = 0;
  for (; n - first >= kColumns; first += kColumns) {
    std::fill_n(x, n * kColumns, 0.0);
    for (std::size_t c = 0; c < kColumns; ++c) x[(first + c) * kColumns + c] = 1.0;
    ForwardSubstituteBlock(a, n, perm, x);
    BackSubstituteBlock(a, n, x);
    for (std::size_t i = 0; i < n; ++i)
      std::copy_n(x + i * kColumns, kColumns, inv + i * n + first);
  }
  for (; first < n; ++first) {
    std::fill_n(x, n, 0.0);
    x[first] = 1.0;
    ForwardSubstitute(a, n, perm, x);
    BackSubstitute(a, n, x);
    for (std::size_t i = 0; i < n; ++i) inv[i * n + first] = x[i];
  }
  return true;
}
