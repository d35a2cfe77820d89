#include "engine/kernels/LUSolve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/kernels/Cancellation.h"
#include "engine/kernels/Scratch.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/kernels/TileKernel.h"
#include "model/OwnedArray.h"

namespace quorvane {

CSingularMatrixError::CSingularMatrixError() : std::runtime_error("Singular matrix in LUdcmp") {}

namespace {

// Pivot columns eliminated together: their updates of the columns to the right are applied
// after the panel, through the tile kernel, in the same pivot order as the plain elimination.
// Each of a panel's columns is a step that all its threads wait for, so it is kept narrow.
constexpr std::size_t kPanel = 32;
// Trailing columns one task of the update takes (four tile panels): the first task's columns
// are the next panel, which that task and the threads without an update task then factor while
// the others update the rest.
constexpr std::size_t kUpdateColumns = 4 * kTileColumns;
static_assert(kUpdateColumns == kPanel, "the first update task holds the next panel");

// Work, in multiply-adds, from which a step of the decomposition (an update and the next panel)
// is shared: its threads factor the panel together, so sharing pays from about order 200
// (measured on the inverse at orders 121 to 401), earlier than the inverse's kLUSharedWork.
constexpr double kDecompositionSharedWork = 1e6;
// Chunks of rows a panel is cut into at most.
constexpr std::size_t kMaxChunks = 64;

// A pause in a wait for another thread; after a while the core is offered to others, so a
// thread that holds the work awaited gets to run where threads outnumber cores.
inline void Pause(unsigned& spins) {
  if (++spins < 4096) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    return;
  }
  spins = 0;
  std::this_thread::yield();
}

// The row swaps of pivots [k0, k1) in order, in columns [c0, c1).
void ApplySwaps(double* a, std::size_t n, const std::size_t* perm, std::size_t k0, std::size_t k1,
                std::size_t c0, std::size_t c1) {
  for (std::size_t k = k0; k < k1; ++k) {
    if (perm[k] != k) std::swap_ranges(a + perm[k] * n + c0, a + perm[k] * n + c1, a + k * n + c0);
  }
}

// Columns [c0, c1) right of the panel [k0, k1), before the rows below: the panel rows (each row
// k takes the updates of the pivots k0 .. k-1 in order), then packed into `right` for the tile
// kernel.
void PreparePanelRows(double* a, std::size_t n, std::size_t k0, std::size_t k1, std::size_t c0,
                      std::size_t c1, double* right) {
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
}

// Rows [i0, i1) below the panel (i0 - k1 a multiple of four) of columns [c0, c1) through the tile
// kernel, each element taking the panel's pivots in order.
void UpdateTileRows(double* a, std::size_t n, std::size_t k1, std::size_t depth,
                    const double* left, const double* right, std::size_t c0, std::size_t c1,
                    std::size_t i0, std::size_t i1) {
  const std::size_t panels = (c1 - c0 + kTileColumns - 1) / kTileColumns;
  double tile[kTileRows * kTileColumns];
  for (std::size_t t = (i0 - k1) / kTileRows; i0 < i1; i0 += kTileRows, ++t) {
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

// Row-scaled pivoting and elimination of panel columns [k0, k1), shared by whichever threads
// call Work: the rows [k0, n) are cut into fixed chunks, one for each thread expected. In every
// column's step a thread takes its own chunk first, so its rows stay in its cache, then any chunk
// still untaken: no thread ever waits for one that has not joined (one alone does it all).
// Step 0 may first apply the last update to a chunk's rows (UpdateFirst); step p eliminates
// column k0 + p - 1 in a chunk's rows below its pivot, then searches column
// k0 + p among them; whoever finishes a step's last chunk picks the pivot (the largest
// candidate, the lowest row of equal ones: the first that a search from the top keeps), swaps
// the panel's part of the two rows and opens the next step. Every element gets the updates of
// the panel's pivots in order, as in the plain elimination; the row swaps in columns left of
// the panel wait for the decomposition's end, those right of it for ApplySwaps (values move,
// none changes).
class CPanelTeam {
 public:
  CPanelTeam(double* a, std::size_t n, std::size_t k0, std::size_t k1, double* scale,
             std::size_t* perm, double* packed, std::size_t threads)
      : m_a(a), m_n(n), m_k0(k0), m_k1(k1), m_scale(scale), m_perm(perm), m_packed(packed) {
    const std::size_t rows = n - k0;
    const std::size_t wanted =
        std::clamp<std::size_t>(std::min(threads, rows / kMinRows), 1, kMaxChunks);
    // Whole tiles of rows, so that each chunk's share of the update is its own.
    m_rows = ((rows + wanted - 1) / wanted + kTileRows - 1) / kTileRows * kTileRows;
    m_chunks = (rows + m_rows - 1) / m_rows;
  }

  // The panel's columns still lack the tile update of the rows below the previous panel, whose
  // multipliers `left` holds (`depth` of them) and whose rows `right` holds: each chunk applies
  // it to its own rows before the first search.
  void UpdateFirst(const double* left, const double* right, std::size_t depth) {
    m_left = left;
    m_right = right;
    m_depth = depth;
  }

  // Lets Work past its wait: the panel's columns have every earlier panel's update.
  void Open() { m_phase.store(0, std::memory_order_release); }

  // Takes part until the panel is factored; waits first for Open.
  void Work() {
    const std::size_t own = m_joined.fetch_add(1, std::memory_order_relaxed);
    const std::size_t steps = m_k1 - m_k0 + 1;
    std::size_t p = 0;
    for (;;) {
      std::size_t open;
      unsigned spins = 0;
      while ((open = m_phase.load(std::memory_order_acquire)) == kClosedPanel || open < p)
        Pause(spins);
      p = open;
      if (p >= steps) return;
      CStep& step = m_steps[p];
      if (own < m_chunks) Take(p, own);
      for (std::size_t chunk = 0; chunk < m_chunks; ++chunk) {
        if (!step.taken[chunk].load(std::memory_order_relaxed)) Take(p, chunk);
      }
      ++p;
    }
  }

 private:
  static constexpr std::size_t kMinRows = 16;
  static constexpr std::size_t kClosedPanel = ~std::size_t{0};

  struct CStep {
    std::atomic<bool> taken[kMaxChunks] = {};
    alignas(64) std::atomic<std::size_t> done{0};
    // Each chunk's search: its first row of the largest candidate, or none (candidate 0).
    alignas(64) std::size_t row[kMaxChunks];
    double big[kMaxChunks];
  };

  // Does the chunk of step p unless another thread has taken it; the last chunk done opens
  // the next step.
  void Take(std::size_t p, std::size_t chunk) {
    CStep& step = m_steps[p];
    if (step.taken[chunk].exchange(true, std::memory_order_relaxed)) return;
    DoChunk(p, chunk);
    if (step.done.fetch_add(1, std::memory_order_acq_rel) + 1 == m_chunks) {
      if (p + 1 < m_k1 - m_k0 + 1) Pivot(m_k0 + p);
      m_phase.store(p + 1, std::memory_order_release);
    }
  }

  void DoChunk(std::size_t p, std::size_t chunk) {
    const std::size_t n = m_n;
    double* const a = m_a;
    const std::size_t r0 = m_k0 + chunk * m_rows;
    const std::size_t r1 = std::min(n, r0 + m_rows);
    if (p > 0) {
      const std::size_t k = m_k0 + p - 1;
      const double* __restrict rowK = a + k * n;
      for (std::size_t i = std::max(r0, k + 1); i < r1; ++i) {
        double* __restrict rowI = a + i * n;
        const double factor = rowI[k] / rowK[k];
        rowI[k] = factor;
        for (std::size_t j = k + 1; j < m_k1; ++j) rowI[j] -= factor * rowK[j];
      }
    }
    if (p == 0 && m_left)
      UpdateTileRows(a, n, m_k0, m_depth, m_left, m_right, m_k0, m_k1, r0, r1);
    const std::size_t k = m_k0 + p;
    if (k >= m_k1) return Pack(r0, r1);
    double big = 0.0;
    std::size_t pivot = n;
    for (std::size_t i = std::max(r0, k); i < r1; ++i) {
      const double candidate = m_scale[i] * std::fabs(a[i * n + k]);
      if (candidate > big) {
        big = candidate;
        pivot = i;
      }
    }
    m_steps[p].big[chunk] = big;
    m_steps[p].row[chunk] = pivot;
  }

  // The finished multipliers of rows [r0, r1) below the panel, packed per four rows for the
  // tile kernel of the next update (depth-major within a tile); the last chunk zeroes the rows
  // past n of the last tile.
  void Pack(std::size_t r0, std::size_t r1) {
    const std::size_t n = m_n;
    const std::size_t depth = m_k1 - m_k0;
    for (std::size_t i = std::max(r0, m_k1); i < r1; ++i) {
      const double* row = m_a + i * n + m_k0;
      double* out = m_packed + (i - m_k1) / kTileRows * depth * kTileRows + (i - m_k1) % kTileRows;
      for (std::size_t b = 0; b < depth; ++b) out[b * kTileRows] = row[b];
    }
    if (r1 != n || n <= m_k1) return;
    const std::size_t filled = (n - m_k1) % kTileRows;
    if (filled == 0) return;
    double* last = m_packed + (n - m_k1) / kTileRows * depth * kTileRows;
    for (std::size_t b = 0; b < depth; ++b)
      std::fill_n(last + b * kTileRows + filled, kTileRows - filled, 0.0);
  }

  void Pivot(std::size_t k) {
    const CStep& step = m_steps[k - m_k0];
    double big = 0.0;
    std::size_t pivot = k;
    for (std::size_t c = 0; c < m_chunks; ++c) {
      if (step.big[c] > big) {
        big = step.big[c];
        pivot = step.row[c];
      }
    }
    const std::size_t n = m_n;
    double* const a = m_a;
    if (pivot != k) {
      std::swap_ranges(a + pivot * n + m_k0, a + pivot * n + m_k1, a + k * n + m_k0);
      m_scale[pivot] = m_scale[k];
    }
    m_perm[k] = pivot;
    if (a[k * n + k] == 0.0) a[k * n + k] = 1e-40;
  }

  double* m_a;
  std::size_t m_n, m_k0, m_k1;
  double* m_scale;
  std::size_t* m_perm;
  double* m_packed;
  const double* m_left = nullptr;
  const double* m_right = nullptr;
  std::size_t m_depth = 0;
  std::size_t m_rows = 0, m_chunks = 0;
  std::atomic<std::size_t> m_phase{kClosedPanel};
  std::atomic<std::size_t> m_joined{0};
  CStep m_steps[kPanel + 1];
};

}  // namespace

bool LUdcmp(double* a, std::size_t n, std::size_t* perm) { return LUdcmp(a, n, perm, nullptr); }

bool LUdcmp(double* a, std::size_t n, std::size_t* perm, CCancelFlag cancel) {
  // Kept by the calling thread between calls: the panels of a large matrix are megabytes.
  thread_local CScratch scratch;
  const std::size_t updateTasks = (n + kUpdateColumns - 1) / kUpdateColumns;
  const std::size_t leftSize = (n / kTileRows + 1) * kTileRows * kPanel;
  const std::size_t rightSize = kUpdateColumns * kPanel;
  double* work = scratch.Get(n + 2 * leftSize + updateTasks * rightSize);
  if (!work) return false;
  double* scale = work;
  // The multipliers of panels in turn: a panel's team packs them while the update before it
  // still reads the previous panel's.
  double* lefts[2] = {work + n, work + n + leftSize};
  double* rights = work + n + 2 * leftSize;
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
  // right after its own columns' update, and by the threads that have no update left, while
  // the other tasks update the columns beyond.
  const std::size_t threads = EngineThreads();
  ThrowIfCancelled(cancel);
  {
    const std::size_t k1 = std::min(n, kPanel);
    // The panel's multiply-adds: its rows times half its width times its width.
    const double work = double(n) * double(k1) * double(k1) / 2;
    const bool shared = work >= kDecompositionSharedWork;
    CPanelTeam team(a, n, 0, k1, scale, perm, lefts[0], shared ? threads : 1);
    team.Open();
    ParallelForWork(shared ? threads : 1, shared ? work : 0.0, [&](std::size_t) { team.Work(); });
  }
  for (std::size_t k0 = 0; k0 + kPanel < n; k0 += kPanel) {
    ThrowIfCancelled(cancel);
    const std::size_t k1 = k0 + kPanel;
    const double* left = lefts[k0 / kPanel % 2];
    const std::size_t tasks = (n - k1 + kUpdateColumns - 1) / kUpdateColumns;
    // The update's multiply-adds: the trailing rows times its columns times the panel's depth.
    const double work = double(n - k1) * double(n - k1) * kPanel;
    const bool shared = work >= kDecompositionSharedWork;
    CPanelTeam team(a, n, k1, std::min(n, k1 + kUpdateColumns), scale, perm,
                    lefts[k1 / kPanel % 2], shared ? threads : 1);
    // Past the update's tasks, one for each other thread that joins the next panel.
    ParallelForWork(tasks + (shared ? threads - 1 : 0), shared ? work : 0.0,
                    [&](std::size_t task) {
                      if (task >= tasks) return team.Work();
                      const std::size_t c0 = k1 + task * kUpdateColumns;
                      const std::size_t c1 = std::min(n, c0 + kUpdateColumns);
                      double* right = rights + task * rightSize;
                      ApplySwaps(a, n, perm, k0, k1, c0, c1);
                      PreparePanelRows(a, n, k0, k1, c0, c1, right);
                      if (task != 0)
                        return UpdateTileRows(a, n, k1, kPanel, left, right, c0, c1, k1, n);
                      // The next panel's rows below are updated by its team.
                      team.UpdateFirst(left, right, kPanel);
                      team.Open();
                      team.Work();
                    });
  }
  // The pivots' row swaps in the columns left of their panels, in order: no panel reads them.
  const std::size_t panels = (n + kPanel - 1) / kPanel;
  ParallelForWork(panels, double(n) * double(n), [&](std::size_t panel) {
    const std::size_t c0 = panel * kPanel;
    const std::size_t c1 = std::min(n, c0 + kPanel);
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
