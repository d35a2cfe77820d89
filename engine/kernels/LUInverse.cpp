#include "engine/kernels/LUInverse.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/kernels/Cancellation.h"
#include "engine/kernels/KernelPeers.h"
#include "engine/kernels/LUSolve.h"
#include "engine/kernels/Scratch.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/kernels/TileKernel.h"
#include "engine/kernels/Vector4.h"

namespace quorvane {

namespace {

// The column solve applies the pivots' swaps to the unit vector as it goes; they only move
// values, and a swap at row i touches rows i and below, so column k is the unit vector of the
// row its 1 lands on (its start, where the marker is set) with every swap done first. Columns
// are solved in groups of kColumns of ascending start, interleaved as x[i * kColumns + c]: each
// row of the factors is read once for the whole group, in row tiles of the forward substitution
// and in one independent sum per four columns of the back substitution. A group's forward
// substitution begins at its smallest start: with finite multipliers the extra leading terms
// subtract a product with +0 from a sum that is still +0 or 1, which leaves its bits, so every
// element keeps the sums of its own column's substitution, term by term. Groups are 32 columns
// wide, or 16 where there would be fewer wide groups than twice the threads: narrower groups share
// out more evenly. (At order 1601 on one thread, 16 columns, with half the x to keep in the
// core's cache, measured slower than 32.)
constexpr std::size_t kWideColumns = 32;
constexpr std::size_t kNarrowColumns = 16;
constexpr std::size_t kLanes = 4;
// A forward tile: four rows of eight columns, the products of each multiplier with two vectors.
constexpr std::size_t kTileHeight = 4;
constexpr std::size_t kTileWidth = 8;
static_assert(kNarrowColumns % kTileWidth == 0, "a group is whole tiles wide");

// acc[v] -= row[j] * x(j, v) for j = j0 .. j1-1 in order, over all kColumns of the group.
template <std::size_t kColumns>
inline __attribute__((always_inline)) void SubtractRowTerms(const double* __restrict row,
                                                            std::size_t j0, std::size_t j1,
                                                            const double* __restrict x, V4* acc) {
  constexpr std::size_t kVectors = kColumns / kLanes;
  for (std::size_t j = j0; j < j1; ++j) {
    const V4 aij = {row[j], row[j], row[j], row[j]};
    const double* __restrict xj = x + j * kColumns;
    for (std::size_t v = 0; v < kVectors; ++v) acc[v] = acc[v] - aij * Load(xj + v * kLanes);
  }
}

// Rows i0 .. i0+3, columns c0 .. c0+7 of x take the terms j = j0 .. i0-1 in order.
template <std::size_t kColumns>
inline __attribute__((always_inline)) void SubtractTileTerms(const double* a, std::size_t n,
                                                             std::size_t i0, std::size_t j0,
                                                             std::size_t c0, double* __restrict x) {
  const double* __restrict rows[kTileHeight];
  V4 acc[kTileHeight][2];
  for (std::size_t r = 0; r < kTileHeight; ++r) {
    rows[r] = a + (i0 + r) * n;
    acc[r][0] = Load(x + (i0 + r) * kColumns + c0);
    acc[r][1] = Load(x + (i0 + r) * kColumns + c0 + kLanes);
  }
  for (std::size_t j = j0; j < i0; ++j) {
    const V4 x0 = Load(x + j * kColumns + c0);
    const V4 x1 = Load(x + j * kColumns + c0 + kLanes);
    for (std::size_t r = 0; r < kTileHeight; ++r) {
      const V4 l = {rows[r][j], rows[r][j], rows[r][j], rows[r][j]};
      acc[r][0] = acc[r][0] - l * x0;
      acc[r][1] = acc[r][1] - l * x1;
    }
  }
  for (std::size_t r = 0; r < kTileHeight; ++r) {
    Store(x + (i0 + r) * kColumns + c0, acc[r][0]);
    Store(x + (i0 + r) * kColumns + c0 + kLanes, acc[r][1]);
  }
}

// One row of x takes the terms j = j0 .. j1-1 of `row`.
template <std::size_t kColumns>
inline __attribute__((always_inline)) void SubtractRowTermsInPlace(const double* row,
                                                                   std::size_t j0, std::size_t j1,
                                                                   double* __restrict x,
                                                                   std::size_t i) {
  constexpr std::size_t kVectors = kColumns / kLanes;
  V4 acc[kVectors];
  for (std::size_t v = 0; v < kVectors; ++v) acc[v] = Load(x + i * kColumns + v * kLanes);
  SubtractRowTerms<kColumns>(row, j0, j1, x, acc);
  for (std::size_t v = 0; v < kVectors; ++v) Store(x + i * kColumns + v * kLanes, acc[v]);
}

// Forward substitution of rows base .. n-1 (the rows above hold +0): each tile of four rows
// takes the terms of the rows above it, then, row by row, those inside it.
template <std::size_t kColumns>
inline __attribute__((always_inline)) void ForwardSubstituteBlock(const double* a, std::size_t n,
                                                                  std::size_t base,
                                                                  double* __restrict x) {
  std::size_t i0 = base;
  for (; i0 + kTileHeight <= n; i0 += kTileHeight) {
    for (std::size_t c0 = 0; c0 < kColumns; c0 += kTileWidth)
      SubtractTileTerms<kColumns>(a, n, i0, base, c0, x);
    for (std::size_t r = 1; r < kTileHeight; ++r)
      SubtractRowTermsInPlace<kColumns>(a + (i0 + r) * n, i0, i0 + r, x, i0 + r);
  }
  for (; i0 < n; ++i0) SubtractRowTermsInPlace<kColumns>(a + i0 * n, base, i0, x, i0);
}

// Back substitution: every row's sum runs over j = i+1 .. n-1 in order, then is divided.
template <std::size_t kColumns>
inline __attribute__((always_inline)) void BackSubstituteBlock(const double* a, std::size_t n,
                                                               double* __restrict x) {
  constexpr std::size_t kVectors = kColumns / kLanes;
  for (std::size_t i = n; i-- > 0;) {
    const double* __restrict row = a + i * n;
    V4 acc[kVectors];
    for (std::size_t v = 0; v < kVectors; ++v) acc[v] = Load(x + i * kColumns + v * kLanes);
    SubtractRowTerms<kColumns>(row, i + 1, n, x, acc);
    const V4 diagonal = {row[i], row[i], row[i], row[i]};
    for (std::size_t v = 0; v < kVectors; ++v)
      Store(x + i * kColumns + v * kLanes, acc[v] / diagonal);
  }
}

// Both substitutions of one group, on the wide registers where the processor has them (AVX2
// without FMA, as in the tile kernel) or plainly.
template <std::size_t kColumns>
__attribute__((target("avx2"))) void SolveGroupWide(const double* a, std::size_t n,
                                                    std::size_t base, double* x) {
  ForwardSubstituteBlock<kColumns>(a, n, base, x);
  BackSubstituteBlock<kColumns>(a, n, x);
}

template <std::size_t kColumns>
void SolveGroup(const double* a, std::size_t n, std::size_t base, double* x) {
  if (UseAvx2Kernels()) return SolveGroupWide<kColumns>(a, n, base, x);
  ForwardSubstituteBlock<kColumns>(a, n, base, x);
  BackSubstituteBlock<kColumns>(a, n, x);
}

// True when the shared passes give every column's bits: no multiplier below the diagonal is
// infinite or NaN (a product with +0 would not vanish) and every pivot row is at or below its
// row, as LUdcmp records them (so the swaps can go first).
bool GroupsApply(const double* a, std::size_t n, const std::size_t* perm) {
  bool apply = true;
  for (std::size_t i = 0; i < n; ++i) {
    const double* row = a + i * n;
    for (std::size_t j = 0; j < i; ++j) apply &= std::isfinite(row[j]);
    apply &= perm[i] >= i && perm[i] < n;
  }
  return apply;
}

// Each column by LUSolve itself, for factors that the groups do not apply to.
bool SolveColumnsApart(const double* a, std::size_t n, const std::size_t* perm, std::size_t begin,
                       std::size_t end, double* inv, CCancelFlag cancel) {
  std::atomic<bool> failed{false};
  const double work = double(n) * double(n) * double(end - begin);
  ParallelForWork(end - begin, work >= kLUSharedWork ? work : 0.0, [&](std::size_t column) {
    ThrowIfCancelled(cancel);
    thread_local CScratch scratch;
    double* b = scratch.Get(2 * n);
    if (!b) {
      failed = true;
      return;
    }
    double* x = b + n;
    std::fill_n(b, n, 0.0);
    b[begin + column] = 1.0;
    LUSolve(a, n, perm, b, x);
    for (std::size_t i = 0; i < n; ++i) inv[i * n + begin + column] = x[i];
  });
  return !failed.load();
}

// The columns of the ascending `starts` in groups of kColumns; column[s] is the column that
// starts at row s.
template <std::size_t kColumns>
bool SolveGroups(const double* a, std::size_t n, const std::vector<std::size_t>& starts,
                 const std::vector<std::size_t>& column, std::size_t columns, double* inv,
                 CCancelFlag cancel) {
  const std::size_t groups = (starts.size() + kColumns - 1) / kColumns;
  std::atomic<bool> failed{false};
  // Some n^2 multiply-adds a column, forward and back.
  const double work = double(n) * double(n) * double(columns);
  // Groups of the earliest starts first: their forward substitutions are the longest.
  ParallelForWork(groups, work >= kLUSharedWork ? work : 0.0, [&](std::size_t group) {
    ThrowIfCancelled(cancel);
    thread_local CScratch scratch;
    double* x = scratch.Get(n * kColumns);
    if (!x) {
      failed = true;
      return;
    }
    const std::size_t* first = starts.data() + group * kColumns;
    const std::size_t count = std::min(kColumns, starts.size() - group * kColumns);
    std::fill_n(x, n * kColumns, 0.0);
    for (std::size_t c = 0; c < count; ++c) x[first[c] * kColumns + c] = 1.0;
    SolveGroup<kColumns>(a, n, first[0], x);
    for (std::size_t i = 0; i < n; ++i) {
      const double* xi = x + i * kColumns;
      double* out = inv + i * n;
      for (std::size_t c = 0; c < count; ++c) out[column[first[c]]] = xi[c];
    }
  });
  return !failed.load();
}

}  // namespace

bool LUInverseColumns(const double* a, std::size_t n, const std::size_t* perm, std::size_t begin,
                      std::size_t end, double* inv, CCancelFlag cancel) {
  end = std::min(end, n);
  if (begin >= end) return true;
  if (!GroupsApply(a, n, perm)) return SolveColumnsApart(a, n, perm, begin, end, inv, cancel);
  // column[s]: the column whose start is row s, after the swaps in order; then the starts of
  // the wanted columns, ascending.
  std::vector<std::size_t> column, starts;
  try {
    column.resize(n);
    starts.reserve(end - begin);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) column[i] = i;
  for (std::size_t i = 0; i < n; ++i) std::swap(column[i], column[perm[i]]);
  for (std::size_t s = 0; s < n; ++s) {
    if (column[s] >= begin && column[s] < end) starts.push_back(s);
  }
  const std::size_t wideGroups = (starts.size() + kWideColumns - 1) / kWideColumns;
  const std::size_t threads = EngineThreads();
  const bool shared = double(n) * double(n) * double(end - begin) >= kLUSharedWork && threads > 1;
  const bool narrow = shared && wideGroups < 2 * threads;
  return narrow ? SolveGroups<kNarrowColumns>(a, n, starts, column, end - begin, inv, cancel)
                : SolveGroups<kWideColumns>(a, n, starts, column, end - begin, inv, cancel);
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
