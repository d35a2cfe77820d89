#include "engine/kernels/QuasiHessian.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "engine/kernels/ActivationCache.h"
#include "engine/kernels/Cancellation.h"
#include "engine/kernels/JacobianRow.h"
#include "engine/kernels/KernelPeers.h"
#include "engine/kernels/ParallelCopy.h"
#include "engine/kernels/Preconditions.h"
#include "engine/kernels/Scratch.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/kernels/TileKernel.h"

namespace quorvane {

namespace {

// Patterns whose rows are added to a tile of Q between one load and one store of the tile: the
// packed panels of this many rows stay in the first-level cache.
constexpr std::size_t kDepth = 256;
// Rows formed by one task; each task owns its row builder.
constexpr std::size_t kPatternsPerTask = 16;

// Patterns of one block of rows: small matrices take several kDepth steps per block, so that
// each parallel loop has enough work. Memory is two blocks (packed for both sides of the tile
// kernel) whatever the number of patterns.
std::size_t BlockPatterns(std::size_t M) {
  return M <= 256 ? 4 * kDepth : M <= 512 ? 2 * kDepth : kDepth;
}
// Row tiles and column panels that one task of the product phase takes.
// Row tiles and column panels of one piece: small matrices take small pieces, so that each
// thread has some; two row tiles at least, the pair of the widest kernel.
std::size_t RowTilesPerPiece(std::size_t M) { return M < 512 ? 2 : 4; }
std::size_t PanelsPerPiece(std::size_t M) { return M < 128 ? 1 : M < 512 ? 2 : 4; }

std::size_t Groups(std::size_t count, std::size_t width) { return (count + width - 1) / width; }

// Doubles per cache line. The row tasks write neighbouring stretches of the blocks at the same
// time; with the blocks aligned to a line, kPatternsPerTask rows end on a line boundary.
constexpr std::size_t kLine = 8;

double* AlignedToLine(double* p) {
  if (!p) return nullptr;
  const std::uintptr_t mask = kLine * sizeof(double) - 1;
  return reinterpret_cast<double*>((reinterpret_cast<std::uintptr_t>(p) + mask) & ~mask);
}

// One block of Jacobian rows packed for the tile kernel: `left` holds, per group of four
// positions, Patterns() rows of four values; `right` likewise per group of eight. Positions
// past M hold whatever the memory held (zeros, or rows of an earlier call): their lanes of the
// edge tiles are never stored and no other lane reads them, so edge tiles need no special kernel.
class CRowBlock {
 public:
  // Lays the block out in `memory`; false when it cannot hold it. Without the left panels
  // (withLeft false: a gradient alone reads only the right ones) Put leaves them unwritten.
  bool Allocate(std::size_t M, std::size_t patterns, bool withLeft, CScratch& memory) {
    m_M = M;
    m_withLeft = withLeft;
    m_patterns = patterns;
    m_leftGroups = Groups(M, kTileRows);
    m_rightGroups = Groups(M, kTileColumns);
    const std::size_t leftSize = m_leftGroups * patterns * kTileRows;
    const std::size_t rightSize = m_rightGroups * patterns * kTileColumns;
    double* values = AlignedToLine(memory.Get(Doubles(M, patterns)));
    if (!values) return false;
    m_left = values;
    m_right = values + leftSize;
    m_errors = m_right + rightSize;
    return true;
  }

  // What a block of M positions and `patterns` rows takes, with the room to align it.
  static std::size_t Doubles(std::size_t M, std::size_t patterns) {
    return (Groups(M, kTileRows) * kTileRows + Groups(M, kTileColumns) * kTileColumns + 1) *
               patterns +
           kLine;
  }

  // Stores row b of the block (M values) and its error.
  void Put(std::size_t b, const double* row, double e) {
    if (m_withLeft) Scatter<kTileRows>(row, b, m_left);
    Scatter<kTileColumns>(row, b, m_right);
    m_errors[b] = e;
  }

  // Put for a pattern of weight w: w j on the left panels, which only Q reads, and w e as the
  // error, which only g reads, so Q(i, k) += (w j(i)) j(k) and g(i) += (w e) j(i) with j
  // itself on the right. A weight of 1 stores Put's bits. Weight 0 stores zeros on both sides:
  // the pattern adds exact zeros, as if it were not there, even where its row is no number.
  void PutWeighted(std::size_t b, const double* row, double e, double w) {
    if (w == 0.0) {
      const auto zero = [](double) { return 0.0; };
      if (m_withLeft) ScatterWith<kTileRows>(row, b, m_left, zero);
      ScatterWith<kTileColumns>(row, b, m_right, zero);
      m_errors[b] = 0.0;
      return;
    }
    if (m_withLeft) ScatterWith<kTileRows>(row, b, m_left, [w](double v) { return w * v; });
    Scatter<kTileColumns>(row, b, m_right);
    m_errors[b] = w * e;
  }

  // Panels from row b of the block on.
  const double* Left(std::size_t group, std::size_t b) const {
    return m_left + (group * m_patterns + b) * kTileRows;
  }
  const double* Right(std::size_t group, std::size_t b) const {
    return m_right + (group * m_patterns + b) * kTileColumns;
  }
  std::size_t Patterns() const { return m_patterns; }
  const double* Errors() const { return m_errors; }
  std::size_t LeftGroups() const { return m_leftGroups; }
  std::size_t RightGroups() const { return m_rightGroups; }

 private:
  // Row b into panels of kWidth positions, each panel Patterns() rows of kWidth values: whole
  // panels as fixed-size copies, then the last one's part.
  template <std::size_t kWidth>
  void Scatter(const double* __restrict row, std::size_t b, double* __restrict panels) const {
    const std::size_t whole = m_M / kWidth;
    const std::size_t step = m_patterns * kWidth;
    double* __restrict out = panels + b * kWidth;
    for (std::size_t group = 0; group < whole; ++group, out += step, row += kWidth) {
      for (std::size_t c = 0; c < kWidth; ++c) out[c] = row[c];
    }
    for (std::size_t c = 0; c < m_M - whole * kWidth; ++c) out[c] = row[c];
  }

  // Scatter of value(row(i)) instead of row(i), for the weighted rows.
  template <std::size_t kWidth, class Value>
  void ScatterWith(const double* __restrict row, std::size_t b, double* __restrict panels,
                   Value value) const {
    const std::size_t whole = m_M / kWidth;
    const std::size_t step = m_patterns * kWidth;
    double* __restrict out = panels + b * kWidth;
    for (std::size_t group = 0; group < whole; ++group, out += step, row += kWidth) {
      for (std::size_t c = 0; c < kWidth; ++c) out[c] = value(row[c]);
    }
    for (std::size_t c = 0; c < m_M - whole * kWidth; ++c) out[c] = value(row[c]);
  }

  std::size_t m_M = 0;
  bool m_withLeft = true;
  std::size_t m_patterns = 0;
  std::size_t m_leftGroups = 0;
  std::size_t m_rightGroups = 0;
  double* m_left = nullptr;
  double* m_right = nullptr;
  double* m_errors = nullptr;
};

// Q(i, k) += j_b(i) j_b(k) over the block's rows [b0, b1), in row order, for the task's tiles.
void AddRowsToTiles(const CRowBlock& block, std::size_t b0, std::size_t b1,
                    const CQuasiHessianPiece& task, std::size_t M, double* Q, double* tile) {
  for (std::size_t panel = task.firstPanel; panel < task.lastPanel; ++panel) {
    const std::size_t k0 = panel * kTileColumns;
    const std::size_t columns = std::min(kTileColumns, M - k0);
    const std::size_t lastRow = std::min(task.lastRow, (k0 + columns - 1) / kTileRows + 1);
    const double* right = block.Right(panel, b0);
    for (std::size_t rowTile = task.firstRow; rowTile < lastRow; ++rowTile) {
      const std::size_t i0 = rowTile * kTileRows;
      const std::size_t rows = std::min(kTileRows, M - i0);
      const double* left = block.Left(rowTile, b0);
      // Two full tiles one above the other go to the 8 x 8 kernel together.
      if (columns == kTileColumns && rowTile + 1 < lastRow && i0 + 2 * kTileRows <= M) {
        TilePairAddProducts(left, block.Left(rowTile + 1, b0), right, b1 - b0, Q + i0 * M + k0, M);
        ++rowTile;
        continue;
      }
      if (rows == kTileRows && columns == kTileColumns) {
        TileAddProducts(left, right, b1 - b0, Q + i0 * M + k0, M);
        continue;
      }
      // An edge tile goes through a full-size copy.
      std::fill_n(tile, kTileRows * kTileColumns, 0.0);
      for (std::size_t r = 0; r < rows; ++r)
        std::copy_n(Q + (i0 + r) * M + k0, columns, tile + r * kTileColumns);
      TileAddProducts(left, right, b1 - b0, tile, kTileColumns);
      for (std::size_t r = 0; r < rows; ++r)
        std::copy_n(tile + r * kTileColumns, columns, Q + (i0 + r) * M + k0);
    }
  }
}

// Q(i, k) += j_b(i) j_b(k) over the block's `depth` rows, in row order, for the task's tiles on
// or above the diagonal. Lower parts of the tiles on the diagonal are summed too and later
// overwritten by the mirror.
void AddBlockToTiles(const CRowBlock& block, std::size_t depth, const CQuasiHessianPiece& task,
                     std::size_t M, double* Q) {
  double tile[kTileRows * kTileColumns];
  for (std::size_t b0 = 0; b0 < depth; b0 += kDepth) {
    AddRowsToTiles(block, b0, std::min(depth, b0 + kDepth), task, M, Q, tile);
  }
}

// g(i) += e_b j_b(i) over the block's rows in order, for the positions of column panel `panel`.
void AddBlockToGradient(const CRowBlock& block, std::size_t depth, std::size_t panel, std::size_t M,
                        double* g) {
  const std::size_t k0 = panel * kTileColumns;
  const std::size_t columns = std::min(kTileColumns, M - k0);
  const double* right = block.Right(panel, 0);
  const double* e = block.Errors();
  for (std::size_t c = 0; c < columns; ++c) {
    double sum = g[k0 + c];
    for (std::size_t b = 0; b < depth; ++b) sum += e[b] * right[b * kTileColumns + c];
    g[k0 + c] = sum;
  }
}

// Work of a pattern's row beside its products, in multiply-adds: its exponentials and entries.
constexpr double kRowWork = 8;

// Sizes `array` to `count` zeroed values, keeping its block when it has that size already.
bool ZeroedArray(COwnedArray& array, std::size_t count) {
  if (array.IsNull() || array.Size() != count) return array.Allocate(count);
  std::fill_n(array.Data(), count, 0.0);
  return true;
}

// Rows [b0, b1) of the block starting at pattern p0, weighted. A function of its own, so that
// the unweighted loop of the builders stays as small as it was.
__attribute__((noinline)) void FormWeightedRows(CJacobianRow& builder, CRowBlock& block,
                                                std::size_t p0, std::size_t b0, std::size_t b1,
                                                double* row, const double* weights) {
  for (std::size_t b = b0; b < b1; ++b) {
    const double e = builder.Build(static_cast<std::uint32_t>(p0 + b), row);
    block.PutWeighted(b, row, e, weights[p0 + b]);
  }
}

// What one row task's row takes, on lines of its own.
std::size_t RowStride(std::size_t M) { return Groups(M, kLine) * kLine + kLine; }

// The two blocks and the row tasks' rows, kept by the calling thread between calls (see
// CScratch).
CScratch* BuildScratch() {
  thread_local CScratch memory[3];
  return memory;
}

// The pieces of a whole build, kept by the calling thread for the M of its last call.
std::span<const CQuasiHessianPiece> AllPieces(std::size_t M, bool withHessian) {
  thread_local std::vector<CQuasiHessianPiece> pieces;
  thread_local std::size_t piecesM = 0;
  thread_local bool piecesWithHessian = false;
  if (pieces.empty() || piecesM != M || piecesWithHessian != withHessian) {
    pieces = QuasiHessianPieces(M, withHessian);
    piecesM = M;
    piecesWithHessian = withHessian;
  }
  return pieces;
}

// The quasi-Hessian and its inverse are null unless wanted; `only` null for all pieces (and
// then the mirror), else the pieces to build.
bool Accumulate(const CBuildInputs& in, bool withInWeights, COwnedArray& gradient,
                COwnedArray* hessian, COwnedArray* hessianInv,
                const std::span<const CQuasiHessianPiece>* only) {
  // Kept by the calling thread between calls, like the memory below: one builder per row task
  // that a block of the data set can have (a small set needs one), prepared anew each call.
  // (A thread_local named inside a task would be the running thread's: tasks use this name.)
  thread_local std::vector<CJacobianRow> keptBuilders;
  std::vector<CJacobianRow>& builders = keptBuilders;
  if (builders.empty()) builders.emplace_back();
  CJacobianRow& layout = builders[0];
  if (!layout.Prepare(in.data, in.network, withInWeights)) return false;
  const std::size_t M = layout.Length();
  Require(M == in.params, "m_nParams does not match the layout of this builder");

  if (!ZeroedArray(gradient, M)) return false;
  double* Q = nullptr;
  if (hessian) {
    std::size_t square = 0;
    if (!COwnedArray::Product(M, M, square)) {
      hessian->Release();
      hessianInv->Release();
      return false;
    }
    const bool kept = hessian->Size() == square && hessianInv->Size() == square;
    if (!kept) {
      hessian->Release();
      hessianInv->Release();
      if (!hessian->Allocate(square) || !hessianInv->Allocate(square)) return false;
    }
    Q = hessian->Data();
    // Fresh blocks' pages are mapped on first touch; touched here on one thread, because the
    // faults of many threads at once queue on the kernel's page-table lock (the inverse is
    // written by all threads later). Kept blocks are mapped already: all threads zero them.
    if (kept) {
      ParallelFill(Q, square, 0.0);
      ParallelFill(hessianInv->Data(), square, 0.0);
    } else {
      std::fill_n(Q, square, 0.0);
      std::fill_n(hessianInv->Data(), square, 0.0);
    }
  }

  // Two blocks: the engine's threads form the rows of the next block while they add the
  // current one to Q, so one parallel loop per block does both.
  const std::size_t patterns = BlockPatterns(M);
  const std::size_t rowTasks = patterns / kPatternsPerTask;
  CScratch* memory = BuildScratch();
  CRowBlock blocks[2];
  const std::size_t rowStride = RowStride(M);
  double* rows = AlignedToLine(memory[2].Get(rowTasks * rowStride + kLine));
  if (!blocks[0].Allocate(M, patterns, Q != nullptr, memory[0]) ||
      !blocks[1].Allocate(M, patterns, Q != nullptr, memory[1]) || !rows) {
    return false;
  }
  const std::size_t P = in.data.patterns;
  const std::size_t rowBuilders =
      std::max<std::size_t>(1, std::min(rowTasks, Groups(std::min(patterns, P), kPatternsPerTask)));
  try {
    if (builders.size() < rowBuilders) builders.resize(rowBuilders);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t b = 1; b < rowBuilders; ++b) {
    if (!builders[b].Prepare(in.data, in.network, withInWeights)) return false;
  }
  // The last evaluation's activations when it evaluated this very network (the accepted
  // attempt's): the rows then skip their exponentials.
  const double* activations = ThreadActivations().Find(in.data, in.network);
  for (std::size_t b = 0; b < rowBuilders; ++b) builders[b].UseActivations(activations);
  const double* weights = in.data.weights.empty() ? nullptr : in.data.weights.data();
  if (weights) RequireSize(in.data.weights, P, 1, "m_pWeights");
  const std::span<const CQuasiHessianPiece> tasks = only ? *only : AllPieces(M, Q != nullptr);
  double* g = gradient.Data();
  // The work of one parallel loop: a block's rows and their products.
  const double blockWork =
      double(std::min(patterns, P)) * (kRowWork * M + (Q ? M * (M + 1.0) / 2 : M));
  // Rows of the block starting at pattern p0 formed by row task `task`.
  auto formRows = [&](CRowBlock& block, std::size_t p0, std::size_t task) {
    double* row = rows + task * rowStride;
    const std::size_t end = std::min(P - p0, (task + 1) * kPatternsPerTask);
    if (weights)
      return FormWeightedRows(builders[task], block, p0, task * kPatternsPerTask, end, row,
                              weights);
    for (std::size_t b = task * kPatternsPerTask; b < end; ++b) {
      const double e = builders[task].Build(static_cast<std::uint32_t>(p0 + b), row);
      block.Put(b, row, e);
    }
  };
  auto rowTasksFrom = [&](std::size_t p0) {
    return p0 < P ? Groups(std::min(patterns, P - p0), kPatternsPerTask) : 0;
  };
  ThrowIfCancelled(in.cancel);
  ParallelForWork(rowTasksFrom(0), blockWork,
                  [&](std::size_t task) { formRows(blocks[0], 0, task); });
  for (std::size_t p0 = 0, current = 0; p0 < P; p0 += patterns, current ^= 1) {
    ThrowIfCancelled(in.cancel);
    const CRowBlock& block = blocks[current];
    const std::size_t depth = std::min(patterns, P - p0);
    const std::size_t next = p0 + patterns;
    ParallelForWork(tasks.size() + rowTasksFrom(next), blockWork, [&](std::size_t index) {
      if (index >= tasks.size()) return formRows(blocks[current ^ 1], next, index - tasks.size());
      const CQuasiHessianPiece& task = tasks[index];
      if (task.firstRow == 0) {
        for (std::size_t panel = task.firstPanel; panel < task.lastPanel; ++panel)
          AddBlockToGradient(block, depth, panel, M, g);
      }
      if (Q) AddBlockToTiles(block, depth, task, M, Q);
    });
  }
  if (Q && !only) MirrorQuasiHessian(M, Q);
  return true;
}

}  // namespace

std::size_t BuildWorkDoubles(std::size_t M) {
  const std::size_t patterns = BlockPatterns(M);
  return 2 * CRowBlock::Doubles(M, patterns) + patterns / kPatternsPerTask * RowStride(M) + kLine;
}

std::size_t HeldBuildWorkDoubles() {
  const CScratch* memory = BuildScratch();
  return memory[0].Held() + memory[1].Held() + memory[2].Held();
}

std::vector<CQuasiHessianPiece> QuasiHessianPieces(std::size_t M, bool withHessian) {
  std::vector<CQuasiHessianPiece> pieces;
  const std::size_t panels = Groups(M, kTileColumns);
  const std::size_t rowTiles = withHessian ? Groups(M, kTileRows) : 1;
  const std::size_t rowTilesPerPiece = RowTilesPerPiece(M);
  const std::size_t panelsPerPiece = PanelsPerPiece(M);
  for (std::size_t firstRow = 0; firstRow < rowTiles; firstRow += rowTilesPerPiece) {
    const std::size_t lastRow = std::min(rowTiles, firstRow + rowTilesPerPiece);
    for (std::size_t first = firstRow * kTileRows / kTileColumns; first < panels;
         first += panelsPerPiece)
      pieces.push_back({firstRow, lastRow, first, std::min(panels, first + panelsPerPiece)});
  }
  return pieces;
}

void MirrorQuasiHessian(std::size_t M, double* Q) {
  constexpr std::size_t kRowsPerTask = 32;
  ParallelForWork(Groups(M, kRowsPerTask), double(M) * M, [M, Q](std::size_t task) {
    const std::size_t end = std::min(M, (task + 1) * kRowsPerTask);
    for (std::size_t i = std::max<std::size_t>(1, task * kRowsPerTask); i < end; ++i) {
      for (std::size_t k = 0; k < i; ++k) Q[i * M + k] = Q[k * M + i];
    }
  });
}

bool BuildQuasiHessianPieces(const CBuildInputs& in, bool withInWeights,
                             std::span<const CQuasiHessianPiece> pieces, CWorkArrays work) {
  return Accumulate(in, withInWeights, work.gradient, &work.hessian, &work.hessianInv, &pieces);
}

namespace {

// The peers receive the inputs and targets but no weights: a weighted build stays here.
CKernelPeers* PeersFor(const CBuildInputs& in) {
  return in.data.weights.empty() ? KernelPeers() : nullptr;
}

}  // namespace

bool BuildQuasiHessian(const CBuildInputs& in, CWorkArrays work) {
  if (CKernelPeers* peers = PeersFor(in)) return peers->BuildQuasiHessian(in, false, work);
  return Accumulate(in, false, work.gradient, &work.hessian, &work.hessianInv, nullptr);
}
bool BuildQuasiHessianImproved(const CBuildInputs& in, CWorkArrays work) {
  if (CKernelPeers* peers = PeersFor(in)) return peers->BuildQuasiHessian(in, true, work);
  return Accumulate(in, true, work.gradient, &work.hessian, &work.hessianInv, nullptr);
}
bool BuildGradient(const CBuildInputs& in, COwnedArray& gradient) {
  return Accumulate(in, false, gradient, nullptr, nullptr, nullptr);
}
bool BuildGradientImproved(const CBuildInputs& in, COwnedArray& gradient) {
  return Accumulate(in, true, gradient, nullptr, nullptr, nullptr);
}

}  // namespace quorvane
