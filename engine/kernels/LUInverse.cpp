#include "engine/kernels/LUInverse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/kernels/Cancellation.h"
#include "engine/kernels/KernelPeers.h"
#include "engine/kernels/LUSolve.h"
#include "engine/kernels/Scratch.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/kernels/TileKernel.h"
#include "engine/kernels/Vector4.h"

namespace quorvane {

namespace {

// Columns of the inverse solved together: each row of the factors is read once for all of them,
// and their eight independent sums keep the adder busy.
constexpr std::size_t kColumns = 32;
constexpr std::size_t kLanes = 4;
constexpr std::size_t kVectors = kColumns / kLanes;

// Forward substitution for kColumns vectors interleaved as x[i * kColumns + c]. Each vector
// keeps its own start (lo[c], n while it has met no non-zero), so its sums are those of the
// single-vector substitution; rows are read once for all vectors, in a masked stretch from the
// earliest start and an unmasked one once every vector has started. The last `padding` vectors
// are columns past the matrix: they count as started from row 0 and their values are not used.
// With finite factors the masked stretch is not needed: before its start a vector holds +0, and
// until then its sums only ever hold +0 or non-zero values (no division comes before the back
// substitution), so subtracting a finite factor times +0 leaves every bit as it is.
inline __attribute__((always_inline)) void ForwardSubstituteBlock(const double* a, std::size_t n,
                                                                  const std::size_t* perm,
                                                                  std::size_t padding, bool finite,
                                                                  double* __restrict x) {
  std::size_t lo[kColumns];
  std::fill_n(lo, kColumns, n);
  std::fill_n(lo + kColumns - padding, padding, std::size_t{0});
  const std::size_t real = kColumns - padding;
  std::size_t earliest = n;  // smallest start of the real vectors
  std::size_t latest = n;    // largest, n until every real vector has started
  for (std::size_t i = 0; i < n; ++i) {
    double* __restrict xi = x + i * kColumns;
    double* __restrict xq = x + perm[i] * kColumns;
    double sum[kColumns];
    for (std::size_t c = 0; c < kColumns; ++c) sum[c] = xq[c];
    for (std::size_t c = 0; c < kColumns; ++c) xq[c] = xi[c];
    const double* __restrict row = a + i * n;
    const std::size_t allStarted = finite ? earliest : std::min(latest, i);
    for (std::size_t j = earliest; j < allStarted; ++j) {
      for (std::size_t c = 0; c < kColumns; ++c) {
        if (j >= lo[c]) sum[c] -= row[j] * x[j * kColumns + c];
      }
    }
    V4 acc[kVectors];
    for (std::size_t v = 0; v < kVectors; ++v) acc[v] = Load(sum + v * kLanes);
    for (std::size_t j = std::max(earliest, allStarted); j < i; ++j) {
      const V4 aij = {row[j], row[j], row[j], row[j]};
      const double* __restrict xj = x + j * kColumns;
      for (std::size_t v = 0; v < kVectors; ++v) acc[v] = acc[v] - aij * Load(xj + v * kLanes);
    }
    for (std::size_t v = 0; v < kVectors; ++v) Store(sum + v * kLanes, acc[v]);
    bool started = false;
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (lo[c] == n && sum[c] != 0.0) {
        lo[c] = i;
        started = true;
      }
      xi[c] = sum[c];
    }
    if (started) {
      earliest = *std::min_element(lo, lo + real);
      latest = *std::max_element(lo, lo + real);
    }
  }
}

// Back substitution for kColumns interleaved vectors; every vector's sum runs over j in the
// order of the single-vector substitution.
inline __attribute__((always_inline)) void BackSubstituteBlock(const double* a, std::size_t n,
                                                               double* __restrict x) {
  for (std::size_t i = n; i-- > 0;) {
    const double* __restrict row = a + i * n;
    V4 acc[kVectors];
    for (std::size_t v = 0; v < kVectors; ++v) acc[v] = Load(x + i * kColumns + v * kLanes);
    for (std::size_t j = i + 1; j < n; ++j) {
      const V4 aij = {row[j], row[j], row[j], row[j]};
      const double* __restrict xj = x + j * kColumns;
      for (std::size_t v = 0; v < kVectors; ++v) acc[v] = acc[v] - aij * Load(xj + v * kLanes);
    }
    const V4 diagonal = {row[i], row[i], row[i], row[i]};
    for (std::size_t v = 0; v < kVectors; ++v)
      Store(x + i * kColumns + v * kLanes, acc[v] / diagonal);
  }
}

// Both substitutions of one group of columns, on the wide registers where the processor has
// them (AVX2 without FMA, as in the tile kernel) or plainly.
__attribute__((target("avx2"))) void SolveGroupWide(const double* a, std::size_t n,
                                                    const std::size_t* perm, std::size_t padding,
                                                    bool finite, double* x) {
  ForwardSubstituteBlock(a, n, perm, padding, finite, x);
  BackSubstituteBlock(a, n, x);
}

void SolveGroup(const double* a, std::size_t n, const std::size_t* perm, std::size_t padding,
                bool finite, double* x) {
  if (UseAvx2Kernels()) return SolveGroupWide(a, n, perm, padding, finite, x);
  ForwardSubstituteBlock(a, n, perm, padding, finite, x);
  BackSubstituteBlock(a, n, x);
}

// True when no factor below the diagonal is infinite or NaN.
bool FiniteMultipliers(const double* a, std::size_t n) {
  bool finite = true;
  for (std::size_t i = 1; i < n; ++i) {
    const double* row = a + i * n;
    for (std::size_t j = 0; j < i; ++j) finite &= std::isfinite(row[j]);
  }
  return finite;
}

}  // namespace

bool LUInverseColumns(const double* a, std::size_t n, const std::size_t* perm, std::size_t begin,
                      std::size_t end, double* inv, CCancelFlag cancel) {
  end = std::min(end, n);
  if (begin >= end) return true;
  const std::size_t groups = (end - begin + kColumns - 1) / kColumns;
  std::atomic<bool> failed{false};
  const bool finite = FiniteMultipliers(a, n);
  // Some n^2 multiply-adds a column, forward and back.
  const double work = double(n) * double(n) * double(end - begin);
  ParallelForWork(groups, work >= kLUSharedWork ? work : 0.0, [&](std::size_t group) {
    ThrowIfCancelled(cancel);
    thread_local CScratch scratch;
    double* x = scratch.Get(n * kColumns);
    if (!x) {
      failed = true;
      return;
    }
    std::fill_n(x, n * kColumns, 0.0);
    const std::size_t first = begin + group * kColumns;
    const std::size_t columns = std::min(kColumns, end - first);
    for (std::size_t c = 0; c < columns; ++c) x[(first + c) * kColumns + c] = 1.0;
    SolveGroup(a, n, perm, kColumns - columns, finite, x);
    for (std::size_t i = 0; i < n; ++i) std::copy_n(x + i * kColumns, columns, inv + i * n + first);
  });
  return !failed.load();
}

bool LUInverse(const double* a, std::size_t n, const std::size_t* perm, double* inv,
               CCancelFlag cancel) {
  if (CKernelPeers* peers = KernelPeers()) return peers->Invert(a, n, perm, inv, cancel);
  return LUInverseColumns(a, n, perm, 0, n, inv, cancel);
}

bool LUInverse(const double* a, std::size_t n, const std::size_t* perm, double* inv) {
  return LUInverse(a, n, perm, inv, nullptr);
}

}  // namespace quorvane
