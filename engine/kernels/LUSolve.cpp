#include "engine/kernels/LUSolve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/kernels/Cancellation.h"
#include "engine/kernels/Scratch.h"
#include "engine/kernels/SpinWait.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/kernels/TileKernel.h"
#include "engine/kernels/Vector4.h"
#include "model/OwnedArray.h"

namespace quorvane {

CSingularMatrixError::CSingularMatrixError() : std::runtime_error("Singular matrix in LUdcmp") {}

namespace {

// Columns of one block: the decomposition's unit of work. A block takes the updates of the
// panels left of it in order and is then factored as the next panel; its update by one panel is
// a row of tiles of the tile kernel, whose depth is the panel's width. Blocks are 32 columns
// wide; on one thread, 64 from kWideBlocksFromOrder on: each update then streams a block's
// rows through the cache half as often (order 1601: a tenth faster; 401 to 801 alike), while
// the panels, factored column by column, cost twice as much, which shared out would lengthen
// the chain of panels that the other threads wait for.
constexpr std::size_t kNarrowBlock = 4 * kTileColumns;
constexpr std::size_t kWideBlock = 2 * kNarrowBlock;
constexpr std::size_t kWideBlocksFromOrder = 512;
// Columns of a row held in registers at once.
constexpr std::size_t kRegisterColumns = 4 * kTileColumns;
constexpr std::size_t kLanes = 4;

std::size_t BlockWidth(std::size_t n, std::size_t threads) {
  return threads == 1 && n >= kWideBlocksFromOrder ? kWideBlock : kNarrowBlock;
}

// Work, in multiply-adds, from which the decomposition is shared out: below it, the waits of
// threads for the panels they need cost more than their help (measured at orders 121 to 401).
constexpr double kDecompositionSharedWork = 1e6;

// The row swaps of pivots [k0, k1) in order, in columns [c0, c1).
void ApplySwaps(double* a, std::size_t n, const std::size_t* perm, std::size_t k0, std::size_t k1,
                std::size_t c0, std::size_t c1) {
  for (std::size_t k = k0; k < k1; ++k) {
    if (perm[k] != k) std::swap_ranges(a + perm[k] * n + c0, a + perm[k] * n + c1, a + k * n + c0);
  }
}

// Row i of the panel takes pivot k's elimination: its multiplier, then columns k+1 .. k1-1.
inline __attribute__((always_inline)) void EliminateRow(double* __restrict rowI,
                                                        const double* __restrict rowK,
                                                        std::size_t k, std::size_t k1) {
  const double factor = rowI[k] / rowK[k];
  rowI[k] = factor;
  const V4 f = {factor, factor, factor, factor};
  std::size_t j = k + 1;
  for (; j + kLanes <= k1; j += kLanes) Store(rowI + j, Load(rowI + j) - f * Load(rowK + j));
  for (; j < k1; ++j) rowI[j] -= factor * rowK[j];
}

// Row-scaled pivoting and elimination of the panel [k0, k1) in rows k0 .. n-1, whose columns
// have every earlier panel's update: the pass that eliminates column k also searches column
// k+1 (the largest candidate, the first of equal ones). Swaps move the panel's part of the rows
// only; the others' wait for ApplySwaps. The multipliers below the panel are then packed per
// four rows for the tile kernel (depth-major within a tile, rows past n zero).
inline __attribute__((always_inline)) void FactorPanelRows(double* a, std::size_t n, std::size_t k0,
                                                           std::size_t k1, double* scale,
                                                           std::size_t* perm, double* packed) {
  std::size_t pivot = k0;
  double big = 0.0;
  for (std::size_t i = k0; i < n; ++i) {
    const double candidate = scale[i] * std::fabs(a[i * n + k0]);
    if (candidate > big) {
      big = candidate;
      pivot = i;
    }
  }
  for (std::size_t k = k0; k < k1; ++k) {
    double* rowK = a + k * n;
    if (pivot != k) {
      std::swap_ranges(a + pivot * n + k0, a + pivot * n + k1, rowK + k0);
      scale[pivot] = scale[k];
    }
    perm[k] = pivot;
    if (rowK[k] == 0.0) rowK[k] = 1e-40;
    const std::size_t next = k + 1;
    pivot = next;
    big = 0.0;
    for (std::size_t i = next; i < n; ++i) {
      double* rowI = a + i * n;
      EliminateRow(rowI, rowK, k, k1);
      if (next < k1) {
        const double candidate = scale[i] * std::fabs(rowI[next]);
        if (candidate > big) {
          big = candidate;
          pivot = i;
        }
      }
    }
  }
  if (k1 >= n) return;
  const std::size_t depth = k1 - k0;
  for (std::size_t i = k1; i < n; ++i) {
    const double* row = a + i * n + k0;
    double* out = packed + (i - k1) / kTileRows * depth * kTileRows + (i - k1) % kTileRows;
    for (std::size_t b = 0; b < depth; ++b) out[b * kTileRows] = row[b];
  }
  const std::size_t filled = (n - k1) % kTileRows;
  if (filled == 0) return;
  double* last = packed + (n - k1) / kTileRows * depth * kTileRows;
  for (std::size_t b = 0; b < depth; ++b)
    std::fill_n(last + b * kTileRows + filled, kTileRows - filled, 0.0);
}

__attribute__((target("avx2"))) void FactorPanelWide(double* a, std::size_t n, std::size_t k0,
                                                     std::size_t k1, double* scale,
                                                     std::size_t* perm, double* packed) {
  FactorPanelRows(a, n, k0, k1, scale, perm, packed);
}

void FactorPanel(double* a, std::size_t n, std::size_t k0, std::size_t k1, double* scale,
                 std::size_t* perm, double* packed) {
  if (UseAvx2Kernels()) return FactorPanelWide(a, n, k0, k1, scale, perm, packed);
  FactorPanelRows(a, n, k0, k1, scale, perm, packed);
}

// The panel [k0, k0 + depth)'s rows in columns [c0, c1), a whole number of kRegisterColumns:
// each row k, kRegisterColumns of it at a time held in registers, takes the updates of the
// pivots k0 .. k-1 in order, then goes to the matrix and to `right` for the tile kernel.
inline __attribute__((always_inline)) void SolveBlockRows(double* a, std::size_t n, std::size_t k0,
                                                          std::size_t depth, std::size_t c0,
                                                          std::size_t c1,
                                                          double* __restrict right) {
  constexpr std::size_t kVectors = kRegisterColumns / kLanes;
  for (std::size_t h0 = c0; h0 < c1; h0 += kRegisterColumns) {
    double* __restrict tiles = right + (h0 - c0) / kTileColumns * depth * kTileColumns;
    for (std::size_t k = k0; k < k0 + depth; ++k) {
      double* __restrict rowK = a + k * n;
      V4 acc[kVectors];
      for (std::size_t v = 0; v < kVectors; ++v) acc[v] = Load(rowK + h0 + v * kLanes);
      for (std::size_t m = k0; m < k; ++m) {
        const V4 factor = {rowK[m], rowK[m], rowK[m], rowK[m]};
        const double* __restrict rowM = a + m * n + h0;
        for (std::size_t v = 0; v < kVectors; ++v)
          acc[v] = acc[v] - factor * Load(rowM + v * kLanes);
      }
      const std::size_t b = k - k0;
      for (std::size_t v = 0; v < kVectors; ++v) {
        Store(rowK + h0 + v * kLanes, acc[v]);
        Store(tiles + ((v / 2) * depth + b) * kTileColumns + (v % 2) * kLanes, acc[v]);
      }
    }
  }
}

__attribute__((target("avx2"))) void SolveBlockRowsWide(double* a, std::size_t n, std::size_t k0,
                                                        std::size_t depth, std::size_t c0,
                                                        std::size_t c1, double* right) {
  SolveBlockRows(a, n, k0, depth, c0, c1, right);
}

// Columns [c0, c1) of the panel [k0, k1)'s rows, as SolveBlockRows does: a block at the right
// edge that is not a whole number of register rows wide goes element by element.
void SolvePanelRows(double* a, std::size_t n, std::size_t k0, std::size_t k1, std::size_t c0,
                    std::size_t c1, double* right) {
  const std::size_t depth = k1 - k0;
  if ((c1 - c0) % kRegisterColumns == 0) {
    if (UseAvx2Kernels()) return SolveBlockRowsWide(a, n, k0, depth, c0, c1, right);
    return SolveBlockRows(a, n, k0, depth, c0, c1, right);
  }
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
}

// Rows [k1, n) of columns [c0, c1) through the tile kernel, each element taking the panel's
// `depth` pivots in order; from the bottom up when `upwards`. Neighbouring blocks share a cache
// line in most rows: updated at once by two threads in opposite directions, they meet in one
// stretch of rows rather than fight over every line.
void UpdateTileRows(double* a, std::size_t n, std::size_t k1, std::size_t depth, const double* left,
                    const double* right, std::size_t c0, std::size_t c1, bool upwards) {
  const std::size_t panels = (c1 - c0 + kTileColumns - 1) / kTileColumns;
  const std::size_t tiles = (n - k1 + kTileRows - 1) / kTileRows;
  double tile[kTileRows * kTileColumns];
  for (std::size_t step = 0; step < tiles; ++step) {
    const std::size_t t = upwards ? tiles - 1 - step : step;
    const std::size_t i0 = k1 + t * kTileRows;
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

// The decomposition in blocks of columns. Block c takes, for each panel p < c in order, the
// panel's swaps, its rows of the panel and the update of the rows below; with the last of them
// it is factored as panel c. Each element so takes the pivots' updates in order, as in the plain
// elimination. Whichever thread calls Work does the next step of the leftmost block that can
// take one (each block is held by one thread at a time), so the next panel is factored as soon
// as the panel before it is, while others update the blocks beyond: no thread waits at a
// panel's end, only for a panel that the block it could work on still lacks.
class CBlockedLU {
 public:
  CBlockedLU(double* a, std::size_t n, std::size_t width, std::size_t* perm, double* scale,
             double* lefts, double* rights, CCancelFlag cancel)
      : m_a(a),
        m_n(n),
        m_width(width),
        m_perm(perm),
        m_scale(scale),
        m_lefts(lefts),
        m_rights(rights),
        m_cancel(cancel),
        m_blocks((n + m_width - 1) / m_width) {}

  // Doubles of the packed multipliers of every panel but the last, and of the blocks' packed
  // rows of a panel.
  static std::size_t LeftsSize(std::size_t n, std::size_t width) {
    std::size_t size = 0;
    for (std::size_t k1 = width; k1 < n; k1 += width) size += LeftSize(n, k1, width);
    return size;
  }
  static std::size_t RightsSize(std::size_t n, std::size_t width) {
    return (n + width - 1) / width * width * width;
  }

  // False when the blocks' states cannot be allocated.
  bool Prepare() {
    m_state.reset(new (std::nothrow) CBlockState[m_blocks]);
    return m_state != nullptr;
  }

  // Takes part until every block is factored or the decomposition is cancelled.
  void Work() {
    CSpinWait wait(4096);
    while (m_factored.load(std::memory_order_acquire) < m_blocks &&
           !m_cancelled.load(std::memory_order_relaxed)) {
      if (Step())
        wait.Reset();
      else
        wait.Wait();
    }
  }

  bool Cancelled() const { return m_cancelled.load(); }

 private:
  struct alignas(64) CBlockState {
    // Panels whose update the block has taken; c + 1 once block c is factored.
    std::atomic<std::size_t> applied{0};
    std::atomic<bool> held{false};
  };

  static std::size_t LeftSize(std::size_t n, std::size_t k1, std::size_t width) {
    return (n - k1 + kTileRows - 1) / kTileRows * kTileRows * width;
  }

  // One step of the leftmost block that can take one; false when none can.
  bool Step() {
    const std::size_t factored = m_factored.load(std::memory_order_acquire);
    for (std::size_t c = factored; c < m_blocks; ++c) {
      CBlockState& state = m_state[c];
      std::size_t applied = state.applied.load(std::memory_order_relaxed);
      if (applied >= factored && applied != c) continue;
      if (state.held.exchange(true, std::memory_order_acquire)) continue;
      applied = state.applied.load(std::memory_order_relaxed);
      if (applied < factored) {
        Update(c, applied);
        state.applied.store(++applied, std::memory_order_relaxed);
      }
      if (applied == c) {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed)) {
          m_cancelled = true;
        } else {
          const std::size_t k0 = c * m_width;
          FactorPanel(m_a, m_n, k0, std::min(m_n, k0 + m_width), m_scale, m_perm, Left(c));
          // Past c: a thread that read the count before this store must not factor it again.
          state.applied.store(c + 1, std::memory_order_relaxed);
          m_factored.store(c + 1, std::memory_order_release);
        }
      }
      state.held.store(false, std::memory_order_release);
      return true;
    }
    return false;
  }

  // Block c takes panel p's update.
  void Update(std::size_t c, std::size_t p) {
    const std::size_t k0 = p * m_width, k1 = k0 + m_width;
    const std::size_t c0 = c * m_width, c1 = std::min(m_n, c0 + m_width);
    double* right = m_rights + c * m_width * m_width;
    ApplySwaps(m_a, m_n, m_perm, k0, k1, c0, c1);
    SolvePanelRows(m_a, m_n, k0, k1, c0, c1, right);
    UpdateTileRows(m_a, m_n, k1, m_width, Left(p), right, c0, c1, c % 2 == 1);
  }

  // Panel p's packed multipliers.
  double* Left(std::size_t p) {
    double* left = m_lefts;
    for (std::size_t k1 = m_width; k1 <= p * m_width; k1 += m_width)
      left += LeftSize(m_n, k1, m_width);
    return left;
  }

  double* m_a;
  std::size_t m_n;
  std::size_t m_width;
  std::size_t* m_perm;
  double* m_scale;
  double* m_lefts;
  double* m_rights;
  CCancelFlag m_cancel;
  std::size_t m_blocks;
  std::unique_ptr<CBlockState[]> m_state;
  alignas(64) std::atomic<std::size_t> m_factored{0};
  std::atomic<bool> m_cancelled{false};
};

}  // namespace

std::size_t LUdcmpWorkDoubles(std::size_t n) {
  std::size_t most = 0;
  for (const std::size_t width : {kNarrowBlock, kWideBlock}) {
    most = std::max(most, n + CBlockedLU::LeftsSize(n, width) + CBlockedLU::RightsSize(n, width));
  }
  return most;
}

namespace {

// Kept by the calling thread between calls: the panels of a large matrix are megabytes.
CScratch& DecompositionScratch() {
  thread_local CScratch scratch;
  return scratch;
}

}  // namespace

std::size_t HeldLUdcmpWorkDoubles() { return DecompositionScratch().Held(); }

bool LUdcmp(double* a, std::size_t n, std::size_t* perm) { return LUdcmp(a, n, perm, nullptr); }

bool LUdcmp(double* a, std::size_t n, std::size_t* perm, CCancelFlag cancel) {
  CScratch& scratch = DecompositionScratch();
  // The multiply-adds: a third of n^3.
  const double madds = double(n) * double(n) * double(n) / 3;
  const bool shared = madds >= kDecompositionSharedWork;
  const std::size_t threads = shared ? EngineThreads() : 1;
  const std::size_t width = BlockWidth(n, threads);
  const std::size_t blocks = (n + width - 1) / width;
  double* work = scratch.Get(LUdcmpWorkDoubles(n));
  if (!work) return false;
  double* scale = work;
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
  double* lefts = work + n;
  CBlockedLU lu(a, n, width, perm, scale, lefts, lefts + CBlockedLU::LeftsSize(n, width), cancel);
  if (!lu.Prepare()) return false;
  ThrowIfCancelled(cancel);
  const std::size_t workers = std::min(threads, blocks);
  ParallelForWork(workers, shared ? madds : 0.0, [&](std::size_t) { lu.Work(); });
  if (lu.Cancelled()) ThrowIfCancelled(cancel);
  // The pivots' row swaps in the columns left of their panels, in order: no panel reads them.
  ParallelForWork(blocks, double(n) * double(n), [&](std::size_t block) {
    const std::size_t c0 = block * width;
    const std::size_t c1 = std::min(n, c0 + width);
    ApplySwaps(a, n, perm, c1, n, c0, c1);
  });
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
