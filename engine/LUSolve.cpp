#include "engine/LUSolve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Scratch.h"
#include "engine/ThreadPool.h"
#include "engine/TileKernel.h"
#include "model/OwnedArray.h"

namespace quorvane {

CSingularMatrixError::CSingularMatrixError() : std::runtime_error("Singular matrix in LUdcmp") {}

namespace {

// Pivot columns eliminated together: their updates of the columns to the right are applied
// after the panel, through the tile kernel, in the same pivot order as the plain elimination.
// The panel itself is eliminated on one thread, so it is kept narrow.
constexpr std::size_t kPanel = 32;
// Trailing columns one task of the update takes (four tile panels): the first task's columns
// are the next panel, which that task then factors while the others update the rest.
constexpr std::size_t kUpdateColumns = 4 * kTileColumns;
static_assert(kUpdateColumns == kPanel, "the first update task holds the next panel");

// Row-scaled pivoting and elimination of columns [k0, k1) restricted to those columns: every
// a(i, j) with j in the panel gets the updates of the panel's pivots in order, as in the plain
// elimination; the columns to the right wait for ApplyPanel. Rows are swapped in columns
// [0, k1) only; ApplySwaps moves the columns to the right before their next update, which is
// the plain elimination's order for them (each value moves, none changes).
void FactorPanel(double* a, std::size_t n, std::size_t k0, std::size_t k1, double* scale,
                 std::size_t* perm) {
  for (std::size_t k = k0; k < k1; ++k) {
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
      std::swap_ranges(a + pivot * n, a + pivot * n + k1, a + k * n);
      scale[pivot] = scale[k];
    }
    perm[k] = pivot;
    double* __restrict rowK = a + k * n;
    if (rowK[k] == 0.0) rowK[k] = 1e-40;
    for (std::size_t i = k + 1; i < n; ++i) {
      double* __restrict rowI = a + i * n;
      const double factor = rowI[k] / rowK[k];
      rowI[k] = factor;
      for (std::size_t j = k + 1; j < k1; ++j) rowI[j] -= factor * rowK[j];
    }
  }
}

// The row swaps of pivots [k0, k1) in order, in columns [c0, c1).
void ApplySwaps(double* a, std::size_t n, const std::size_t* perm, std::size_t k0, std::size_t k1,
                std::size_t c0, std::size_t c1) {
  for (std::size_t k = k0; k < k1; ++k) {
    if (perm[k] != k) std::swap_ranges(a + perm[k] * n + c0, a + perm[k] * n + c1, a + k * n + c0);
  }
}

// The multipliers a(i, k) of rows [k1, n) and panel columns [k0, k1), packed per four rows for
// the tile kernel (rows past n stay zero). A copy of n x kPanel values: cheaper on one thread
// than the start of a parallel loop.
void PackMultipliers(const double* a, std::size_t n, std::size_t k0, std::size_t k1,
                     double* packed) {
  const std::size_t depth = k1 - k0;
  const std::size_t tiles = (n - k1 + kTileRows - 1) / kTileRows;
  for (std::size_t t = 0; t < tiles; ++t) {
    double* out = packed + t * depth * kTileRows;
    std::fill_n(out, depth * kTileRows, 0.0);
    const std::size_t rows = std::min(kTileRows, n - k1 - t * kTileRows);
    for (std::size_t r = 0; r < rows; ++r) {
      const double* row = a + (k1 + t * kTileRows + r) * n + k0;
      for (std::size_t b = 0; b < depth; ++b) out[b * kTileRows + r] = row[b];
    }
  }
}

// Columns [c0, c1) right of the panel: first the panel rows (each row k takes the updates of
// the pivots k0 .. k-1 in order), then every row below through the tile kernel, each element
// taking the panel's pivots in order.
void ApplyPanel(double* a, std::size_t n, std::size_t k0, std::size_t k1, const double* left,
                std::size_t c0, std::size_t c1, double* right) {
  const std::size_t depth = k1 - k0;
  for (std::size_t k = k0 + 1; k < k1; ++k) {
    double* __restrict rowK = a + k * n;
    for (std::size_t m = k0; m < k; ++m) {
      const double factor = rowK[m];
      const double* __restrict rowM = a + m * n;
      for (std::size_t j = c0; j < c1; ++j) rowK[j] -= factor * rowM[j];
    }
  }
  const std::size_t panels = (c1 - c0 + kTileColumns - 1) / kTileColumns;
  std::fill_n(right, panels * depth * kTileColumns, 0.0);
  for (std::size_t b = 0; b < depth; ++b) {
    const double* row = a + (k0 + b) * n;
    for (std::size_t j = c0; j < c1; ++j) {
      const std::size_t q = (j - c0) / kTileColumns;
      right[(q * depth + b) * kTileColumns + (j - c0) % kTileColumns] = row[j];
    }
  }
  double tile[kTileRows * kTileColumns];
  for (std::size_t i0 = k1, t = 0; i0 < n; i0 += kTileRows, ++t) {
    const std::size_t rows = std::min(kTileRows, n - i0);
    for (std::size_t q = 0; q < panels; ++q) {
      const std::size_t j0 = c0 + q * kTileColumns;
      const std::size_t columns = std::min(kTileColumns, c1 - j0);
      const double* l = left + t * depth * kTileRows;
      const double* u = right + q * depth * kTileColumns;
      if (rows == kTileRows && columns == kTileColumns) {
        TileSubtractProducts(l, u, depth, a + i0 * n + j0, n);
        continue;
      }
      // An edge tile goes through a full-size copy.
      std::fill_n(tile, kTileRows * kTileColumns, 0.0);
      for (std::size_t r = 0; r < rows; ++r)
        std::copy_n(a + (i0 + r) * n + j0, columns, tile + r * kTileColumns);
      TileSubtractProducts(l, u, depth, tile, kTileColumns);
      for (std::size_t r = 0; r < rows; ++r)
        std::copy_n(tile + r * kTileColumns, columns, a + (i0 + r) * n + j0);
    }
  }
}

}  // namespace

bool LUdcmp(double* a, std::size_t n, std::size_t* perm) { return LUdcmp(a, n, perm, nullptr); }

bool LUdcmp(double* a, std::size_t n, std::size_t* perm, CCancelFlag cancel) {
  // Kept by the calling thread between calls: the panels of a large matrix are megabytes.
  thread_local CScratch scratch;
  const std::size_t updateTasks = (n + kUpdateColumns - 1) / kUpdateColumns;
  const std::size_t leftSize = (n / kTileRows + 1) * kTileRows * kPanel;
  const std::size_t rightSize = kUpdateColumns * kPanel;
  double* work = scratch.Get(n + leftSize + updateTasks * rightSize);
  if (!work) return false;
  double* scale = work;
  double* left = work + n;
  double* rights = left + leftSize;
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

  // Each panel but the first is factored by the first task of the previous panel's update,
  // right after its own columns' update, while the other tasks update the columns beyond.
  ThrowIfCancelled(cancel);
  FactorPanel(a, n, 0, std::min(n, kPanel), scale, perm);
  for (std::size_t k0 = 0; k0 + kPanel < n; k0 += kPanel) {
    ThrowIfCancelled(cancel);
    const std::size_t k1 = k0 + kPanel;
    PackMultipliers(a, n, k0, k1, left);
    const std::size_t tasks = (n - k1 + kUpdateColumns - 1) / kUpdateColumns;
    // The update's multiply-adds: the trailing rows times its columns times the panel's depth.
    const double work = double(n - k1) * double(n - k1) * kPanel;
    ParallelForWork(tasks, work >= kLUSharedWork ? work : 0.0, [&](std::size_t task) {
      const std::size_t c0 = k1 + task * kUpdateColumns;
      const std::size_t c1 = std::min(n, c0 + kUpdateColumns);
      ApplySwaps(a, n, perm, k0, k1, c0, c1);
      ApplyPanel(a, n, k0, k1, left, c0, c1, rights + task * rightSize);
      if (task == 0) FactorPanel(a, n, k1, c1, scale, perm);
    });
  }
  return true;
}

namespace {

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

}  // namespace

void LUSolve(const double* a, std::size_t n, const std::size_t* perm, const double* b, double* x) {
  for (std::size_t i = 0; i < n; ++i) x[i] = b[i];
  ForwardSubstitute(a, n, perm, x);
  BackSubstitute(a, n, x);
}

}  // namespace quorvane
