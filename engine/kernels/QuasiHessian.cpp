#include "engine/kernels/QuasiHessian.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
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
#include "engine/kernels/SpinWait.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/kernels/TileKernel.h"

namespace quorvane {

namespace {

// Patterns of one pass of the tile kernel over a tile: its operands (one 4-wide panel on the
// left, two on the right, 24 KiB) stay in the first-level cache.
constexpr std::size_t kDepth = 256;
// Rows formed by one row task.
constexpr std::size_t kPatternsPerTask = 16;

// Patterns of one block of rows: small matrices take several kDepth passes per block, so that
// adding a block to a part of Q is worth the hand-over between threads.
std::size_t BlockPatterns(std::size_t M) {
  return M <= 64 ? 8 * kDepth : M <= 128 ? 4 * kDepth : M <= 256 ? 2 * kDepth : kDepth;
}
// Blocks in memory at once on several threads: rows are formed up to two blocks ahead of the
// part of Q furthest behind, so a thread that is late holds no other up for that long.
constexpr std::size_t kRingBlocks = 3;
// Parts of Q per thread: a thread whose own parts are ahead takes blocks of the ones behind.
constexpr std::size_t kPartsPerThread = 3;

// Row tiles and column panels of one piece: bands of 32 rows against one panel, so that a
// panel, once in the first-level cache, serves eight row tiles.
std::size_t RowTilesPerPiece(std::size_t M) { return M < 64 ? 2 : 8; }
constexpr std::size_t kPanelsPerPiece = 1;

std::size_t Groups(std::size_t count, std::size_t width) { return (count + width - 1) / width; }

// Doubles per cache line. The row tasks write neighbouring stretches of a block at the same
// time; with the blocks aligned to a line, kPatternsPerTask rows end on a line boundary.
constexpr std::size_t kLine = 8;

double* AlignedToLine(double* p) {
  if (!p) return nullptr;
  const std::uintptr_t mask = kLine * sizeof(double) - 1;
  return reinterpret_cast<double*>((reinterpret_cast<std::uintptr_t>(p) + mask) & ~mask);
}

// One block of Jacobian rows packed for the tile kernel once: per group of four positions,
// BlockPatterns(M) rows of four values. A tile's left operand is the group of its rows, its right
// operand the two groups of its panel; the group count is even, so every panel has two. Weighted
// rows keep w j in groups of their own for the left side. Positions past M hold whatever the
// memory held (zeros, or rows of an earlier call): their lanes of the edge tiles are never
// stored and no other lane reads them, so edge tiles need no special kernel.
class CRowBlock {
 public:
  // Lays the block out in `memory`; false when it cannot hold it.
  bool Allocate(std::size_t M, bool weighted, CScratch& memory) {
    m_M = M;
    m_stride = GroupStride(M);
    m_groups = Groups(M, kTileColumns) * 2;
    double* values = AlignedToLine(memory.Get(Doubles(M, weighted)));
    if (!values) return false;
    m_right = values;
    m_left = weighted ? m_right + GroupsSize() : m_right;
    m_errors = values + (weighted ? 2 : 1) * GroupsSize();
    return true;
  }

  // What a block of M positions takes, with the room to align it.
  static std::size_t Doubles(std::size_t M, bool weighted) {
    const std::size_t groups = Groups(M, kTileColumns) * 2 * GroupStride(M);
    return (weighted ? 2 : 1) * groups + BlockPatterns(M) + kLine;
  }

  // Stores row b of the block (M values) and its error.
  void Put(std::size_t b, const double* row, double e) {
    Scatter(row, b, m_right, [](double v) { return v; });
    m_errors[b] = e;
  }

  // Put for a pattern of weight w: w j on the left groups, which only Q reads, and w e as the
  // error, which only g reads, so Q(i, k) += (w j(i)) j(k) and g(i) += (w e) j(i) with j
  // itself on the right. A weight of 1 stores Put's bits. Weight 0 stores zeros on both sides:
  // the pattern adds exact zeros, as if it were not there, even where its row is no number.
  void PutWeighted(std::size_t b, const double* row, double e, double w) {
    if (w == 0.0) {
      const auto zero = [](double) { return 0.0; };
      Scatter(row, b, m_left, zero);
      Scatter(row, b, m_right, zero);
      m_errors[b] = 0.0;
      return;
    }
    Scatter(row, b, m_left, [w](double v) { return w * v; });
    Scatter(row, b, m_right, [](double v) { return v; });
    m_errors[b] = w * e;
  }

  // The left group of row tile `group`, and the right groups of a panel, from row b on.
  const double* Left(std::size_t group, std::size_t b) const { return At(m_left, group, b); }
  const double* Right(std::size_t group, std::size_t b) const { return At(m_right, group, b); }
  const double* Errors() const { return m_errors; }

 private:
  // Doubles from one group to the next: its rows and a cache line, so that the groups a tile
  // reads at once (whole pages apart otherwise) fall on different sets of the cache.
  static std::size_t GroupStride(std::size_t M) { return BlockPatterns(M) * kTileRows + kLine; }
  std::size_t GroupsSize() const { return m_groups * m_stride; }
  const double* At(const double* groups, std::size_t group, std::size_t b) const {
    return groups + group * m_stride + b * kTileRows;
  }

  // value(row(i)) into the groups at row b: whole groups as fixed-size copies, then the last
  // one's part.
  template <class Value>
  void Scatter(const double* __restrict row, std::size_t b, double* __restrict groups,
               Value value) const {
    const std::size_t whole = m_M / kTileRows;
    const std::size_t step = m_stride;
    double* __restrict out = groups + b * kTileRows;
    for (std::size_t group = 0; group < whole; ++group, out += step, row += kTileRows) {
      for (std::size_t c = 0; c < kTileRows; ++c) out[c] = value(row[c]);
    }
    for (std::size_t c = 0; c < m_M - whole * kTileRows; ++c) out[c] = value(row[c]);
  }

  std::size_t m_M = 0;
  std::size_t m_stride = 0;
  std::size_t m_groups = 0;
  double* m_left = nullptr;
  double* m_right = nullptr;
  double* m_errors = nullptr;
};

// Q(i, k) += j_b(i) j_b(k) over the block's rows [b0, b0 + depth), in row order, for the
// piece's tiles on or above the diagonal. Lower parts of the tiles on the diagonal are summed
// too and later overwritten by the mirror.
void AddRowsToTiles(const CRowBlock& block, std::size_t b0, std::size_t depth,
                    const CQuasiHessianPiece& piece, std::size_t M, double* Q) {
  double tile[kTileRows * kTileColumns];
  for (std::size_t panel = piece.firstPanel; panel < piece.lastPanel; ++panel) {
    const std::size_t k0 = panel * kTileColumns;
    const std::size_t columns = std::min(kTileColumns, M - k0);
    const std::size_t lastRow = std::min(piece.lastRow, (k0 + columns - 1) / kTileRows + 1);
    const double* right0 = block.Right(2 * panel, b0);
    const double* right1 = block.Right(2 * panel + 1, b0);
    for (std::size_t rowTile = piece.firstRow; rowTile < lastRow; ++rowTile) {
      const std::size_t i0 = rowTile * kTileRows;
      const std::size_t rows = std::min(kTileRows, M - i0);
      const double* left = block.Left(rowTile, b0);
      // The tiles of Q after this pair, while its products run: Q is larger than the caches.
      for (std::size_t r = i0 + 2 * kTileRows; r < std::min(M, i0 + 4 * kTileRows); ++r) {
        __builtin_prefetch(Q + r * M + k0, 1, 3);
        __builtin_prefetch(Q + r * M + k0 + columns - 1, 1, 3);
      }
      // Two full tiles one above the other go to the 8 x 8 kernel together.
      if (columns == kTileColumns && rowTile + 1 < lastRow && i0 + 2 * kTileRows <= M) {
        TilePairAddSplitProducts(left, block.Left(rowTile + 1, b0), right0, right1, depth,
                                 Q + i0 * M + k0, M);
        ++rowTile;
        continue;
      }
      if (rows == kTileRows && columns == kTileColumns) {
        TileAddSplitProducts(left, right0, right1, depth, Q + i0 * M + k0, M);
        continue;
      }
      // An edge tile goes through a full-size copy.
      std::fill_n(tile, kTileRows * kTileColumns, 0.0);
      for (std::size_t r = 0; r < rows; ++r)
        std::copy_n(Q + (i0 + r) * M + k0, columns, tile + r * kTileColumns);
      TileAddSplitProducts(left, right0, right1, depth, tile, kTileColumns);
      for (std::size_t r = 0; r < rows; ++r)
        std::copy_n(tile + r * kTileColumns, columns, Q + (i0 + r) * M + k0);
    }
  }
}

// The same over the block's first `depth` rows, in passes of kDepth.
void AddBlockToTiles(const CRowBlock& block, std::size_t depth, const CQuasiHessianPiece& piece,
                     std::size_t M, double* Q) {
  for (std::size_t b0 = 0; b0 < depth; b0 += kDepth)
    AddRowsToTiles(block, b0, std::min(kDepth, depth - b0), piece, M, Q);
}

// g(i) += e_b j_b(i) over the block's first `depth` rows in order, for the positions of column
// panel `panel`: eight sums side by side, each in pattern order, so that they overlap (lanes
// past M sum whatever their groups hold and are not stored). Out of line, so that one copy of
// the code serves every caller: copies compiled apart may order a product's operands
// differently, which changes the sign of a NaN.
__attribute__((noinline)) void AddBlockToGradient(const CRowBlock& block, std::size_t depth,
                                                  std::size_t panel, std::size_t M, double* g) {
  const std::size_t k0 = panel * kTileColumns;
  const std::size_t columns = std::min(kTileColumns, M - k0);
  const double* __restrict e = block.Errors();
  const double* __restrict right0 = block.Right(2 * panel, 0);
  const double* __restrict right1 = block.Right(2 * panel + 1, 0);
  double sum[kTileColumns] = {};
  for (std::size_t c = 0; c < columns; ++c) sum[c] = g[k0 + c];
  for (std::size_t b = 0; b < depth; ++b) {
    const double eb = e[b];
    for (std::size_t c = 0; c < kTileRows; ++c) sum[c] += eb * right0[b * kTileRows + c];
    for (std::size_t c = 0; c < kTileRows; ++c)
      sum[kTileRows + c] += eb * right1[b * kTileRows + c];
  }
  for (std::size_t c = 0; c < columns; ++c) g[k0 + c] = sum[c];
}

// Work of a pattern's row beside its products, in multiply-adds: its exponentials and entries.
constexpr double kRowWork = 8;

// Sizes `array` to `count` zeroed values, keeping its block when it has that size already.
bool ZeroedArray(COwnedArray& array, std::size_t count) {
  if (array.IsNull() || array.Size() != count) return array.Allocate(count);
  std::fill_n(array.Data(), count, 0.0);
  return true;
}

// What one thread's row takes, on lines of its own.
std::size_t RowStride(std::size_t M) { return Groups(M, kLine) * kLine + kLine; }

// The blocks and the threads' rows, kept by the calling thread between calls (see CScratch).
CScratch* BuildScratch() {
  thread_local CScratch memory[kRingBlocks + 1];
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

// Products of the tiles of a piece (its gradient entries without Q), for sharing out the work.
double PieceWork(const CQuasiHessianPiece& piece, std::size_t M, bool withHessian) {
  double tiles = 0;
  for (std::size_t panel = piece.firstPanel; panel < piece.lastPanel; ++panel) {
    const std::size_t k0 = panel * kTileColumns;
    const std::size_t columns = std::min(kTileColumns, M - k0);
    const std::size_t lastRow = std::min(piece.lastRow, (k0 + columns - 1) / kTileRows + 1);
    tiles += withHessian && lastRow > piece.firstRow ? double(lastRow - piece.firstRow) : 0.0;
    if (piece.gradient) tiles += 1.0 / kTileRows;
  }
  return tiles;
}

// A run of pieces that one thread at a time adds blocks to, each block after the one before:
// so every element still takes its products in pattern order, whichever thread adds a block.
// On a line of its own: threads read the states of other threads' parts, holders write them.
struct alignas(64) CPart {
  std::size_t firstPiece = 0;
  std::size_t lastPiece = 0;
  std::atomic<std::size_t> next{0};  // the next block to add
  std::atomic<bool> held{false};
};

// The pieces cut into `count` runs of about equal work, in their order.
void CutIntoParts(std::span<const CQuasiHessianPiece> pieces, std::size_t M, bool withHessian,
                  std::size_t count, CPart* parts) {
  double total = 0;
  for (const CQuasiHessianPiece& piece : pieces) total += PieceWork(piece, M, withHessian);
  double done = 0;
  std::size_t piece = 0;
  for (std::size_t part = 0; part < count; ++part) {
    parts[part].firstPiece = piece;
    const double end = total * double(part + 1) / double(count);
    while (piece < pieces.size() && (part + 1 == count || done < end))
      done += PieceWork(pieces[piece++], M, withHessian);
    parts[part].lastPiece = piece;
  }
}

// Where one block of rows stands: its row tasks finished, and the parts of Q that have added
// it (when all have, its memory takes the rows of a later block). On a line of its own.
struct alignas(64) CBlockProgress {
  std::atomic<std::size_t> formed{0};
  std::atomic<std::size_t> added{0};
};

// The positions a build forms: all of them, or a compact build's with the patterns' errors.
struct CSelection {
  const CCompactBuild* build = nullptr;
  const double* errors = nullptr;
};

// The quasi-Hessian and its inverse are null unless wanted; `only` null for all pieces (and
// then the mirror), else the pieces to build.
bool Accumulate(const CBuildInputs& in, bool withInWeights, COwnedArray& gradient,
                COwnedArray* hessian, COwnedArray* hessianInv,
                const std::span<const CQuasiHessianPiece>* only, CSelection selection = {}) {
  // Kept by the calling thread between calls, like the memory below: one row builder per
  // thread of the build, prepared anew each call. (A thread_local named inside a task would be
  // the running thread's: tasks use this name.)
  thread_local std::vector<CJacobianRow> keptBuilders;
  std::vector<CJacobianRow>& builders = keptBuilders;
  if (builders.empty()) builders.emplace_back();
  CJacobianRow& layout = builders[0];
  if (!layout.Prepare(in.data, in.network, withInWeights)) return false;
  Require(layout.Length() == in.params, "m_nParams does not match the layout of this builder");
  if (selection.build && !layout.Select(selection.build->ranges, selection.errors)) return false;
  const std::size_t M = layout.Length();

  if (hessian ? !SizeQuasiHessianArrays(M, {gradient, *hessian, *hessianInv})
              : !ZeroedArray(gradient, M))
    return false;
  double* Q = hessian ? hessian->Data() : nullptr;

  const std::size_t P = in.data.patterns;
  const double* weights = in.data.weights.empty() ? nullptr : in.data.weights.data();
  if (weights) RequireSize(in.data.weights, P, 1, "m_pWeights");
  const std::span<const CQuasiHessianPiece> pieces = only ? *only : AllPieces(M, Q != nullptr);
  const std::size_t blockPatterns = BlockPatterns(M);
  const std::size_t tasksPerBlock = blockPatterns / kPatternsPerTask;
  const std::size_t blocks = Groups(P, blockPatterns);
  ThrowIfCancelled(in.cancel);
  if (blocks == 0 || pieces.empty()) {
    if (Q && !only) MirrorQuasiHessian(M, Q);
    return true;
  }

  // One parallel region for the whole build: each thread forms rows of the blocks ahead while
  // their ring slots are free and adds blocks to parts of Q, its own first; nobody waits at a
  // block's end, only for rows not formed yet or a slot still read.
  const double work = double(P) * (kRowWork * M + (Q ? M * (M + 1.0) / 2 : M));
  // Each thread takes at least the work that pays for sharing a loop.
  const std::size_t threads =
      LoopsAreSerial() ? 1
                       : std::clamp<std::size_t>(std::size_t(work / kSharedWorkThreshold), 1,
                                                 std::max(1u, EngineThreads()));
  const std::size_t ring = threads > 1 ? kRingBlocks : 1;
  const std::size_t partCount =
      std::min(pieces.size(), threads > 1 ? threads * kPartsPerThread : 1);
  CScratch* memory = BuildScratch();
  CRowBlock slots[kRingBlocks];
  for (std::size_t slot = 0; slot < ring; ++slot) {
    if (!slots[slot].Allocate(M, weights != nullptr, memory[slot])) return false;
  }
  const std::size_t rowStride = RowStride(M);
  double* rows = AlignedToLine(memory[kRingBlocks].Get(threads * rowStride + kLine));
  if (!rows) return false;
  std::unique_ptr<CPart[]> parts;
  std::unique_ptr<CBlockProgress[]> progress;
  try {
    if (builders.size() < threads) builders.resize(threads);
    parts = std::make_unique<CPart[]>(partCount);
    progress = std::make_unique<CBlockProgress[]>(blocks);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t b = 1; b < threads; ++b) {
    if (!builders[b].Prepare(in.data, in.network, withInWeights)) return false;
    if (selection.build && !builders[b].Select(selection.build->ranges, selection.errors))
      return false;
  }
  // The last evaluation's activations when it evaluated this very network (the accepted
  // attempt's): the rows then skip their exponentials.
  const double* activations = ThreadActivations().Find(in.data, in.network);
  for (std::size_t b = 0; b < threads; ++b) builders[b].UseActivations(activations);
  CutIntoParts(pieces, M, Q != nullptr, partCount, parts.get());
  double* g = gradient.Data();

  const std::size_t lastBlockTasks = Groups(P - (blocks - 1) * blockPatterns, kPatternsPerTask);
  const std::size_t rowTasks = (blocks - 1) * tasksPerBlock + lastBlockTasks;
  auto tasksOf = [&](std::size_t block) {
    return block + 1 == blocks ? lastBlockTasks : tasksPerBlock;
  };
  std::atomic<std::size_t> nextRowTask{0};
  std::atomic<bool> stop{false};

  // Row task `task` by thread `thread`: kPatternsPerTask rows into its block's slot.
  auto formRows = [&](std::size_t task, std::size_t thread) {
    const std::size_t block = task / tasksPerBlock;
    CRowBlock& into = slots[block % ring];
    CJacobianRow& builder = builders[thread];
    double* row = rows + thread * rowStride;
    const std::size_t p0 = block * blockPatterns;
    const std::size_t b0 = task % tasksPerBlock * kPatternsPerTask;
    const std::size_t b1 = std::min(P - p0, b0 + kPatternsPerTask);
    for (std::size_t b = b0; b < b1; ++b) {
      const auto p = static_cast<std::uint32_t>(p0 + b);
      const double e = builder.Build(p, row);
      if (weights)
        into.PutWeighted(b, row, e, weights[p]);
      else
        into.Put(b, row, e);
    }
    progress[block].formed.fetch_add(1, std::memory_order_release);
  };
  // Whether the rows of `block` may go into its slot: the block that had it is added everywhere.
  auto slotFree = [&](std::size_t block) {
    return block < ring ||
           progress[block - ring].added.load(std::memory_order_acquire) == partCount;
  };
  // Adds the part's next block when its rows are formed and no other thread holds the part.
  auto advance = [&](CPart& part) {
    if (part.held.load(std::memory_order_relaxed)) return false;
    const std::size_t block = part.next.load(std::memory_order_acquire);
    if (block == blocks || progress[block].formed.load(std::memory_order_acquire) != tasksOf(block))
      return false;
    bool free = false;
    if (!part.held.compare_exchange_strong(free, true, std::memory_order_acquire)) return false;
    if (part.next.load(std::memory_order_relaxed) != block) {
      part.held.store(false, std::memory_order_release);
      return false;
    }
    const CRowBlock& rowsOf = slots[block % ring];
    const std::size_t depth = std::min(blockPatterns, P - block * blockPatterns);
    for (std::size_t i = part.firstPiece; i < part.lastPiece; ++i) {
      const CQuasiHessianPiece& piece = pieces[i];
      if (piece.gradient) {
        for (std::size_t panel = piece.firstPanel; panel < piece.lastPanel; ++panel)
          AddBlockToGradient(rowsOf, depth, panel, M, g);
      }
      if (Q) AddBlockToTiles(rowsOf, depth, piece, M, Q);
    }
    part.next.store(block + 1, std::memory_order_release);
    part.held.store(false, std::memory_order_release);
    progress[block].added.fetch_add(1, std::memory_order_release);
    return true;
  };
  // The part furthest behind, which the threads whose own parts wait take blocks of.
  auto furthestBehind = [&] {
    std::size_t lowest = blocks;
    std::size_t behind = 0;
    for (std::size_t i = 0; i < partCount; ++i) {
      const std::size_t next = parts[i].next.load(std::memory_order_relaxed);
      if (next < lowest) lowest = next, behind = i;
    }
    return behind;
  };
  auto region = [&](std::size_t thread) {
    const std::size_t firstOwn = thread * partCount / threads;
    const std::size_t endOwn = (thread + 1) * partCount / threads;
    CSpinWait backOff(64);
    while (!stop.load(std::memory_order_relaxed)) {
      if (in.cancel && in.cancel->load(std::memory_order_relaxed)) {
        stop = true;
        ThrowIfCancelled(in.cancel);
      }
      // Parts add the blocks in order: once every part has added the last, all is done.
      if (progress[blocks - 1].added.load(std::memory_order_acquire) == partCount) return;
      std::size_t task = nextRowTask.load(std::memory_order_relaxed);
      if (task < rowTasks && slotFree(task / tasksPerBlock)) {
        if (nextRowTask.compare_exchange_weak(task, task + 1, std::memory_order_relaxed))
          formRows(task, thread);
        backOff.Reset();
        continue;
      }
      bool added = false;
      for (std::size_t i = firstOwn; i < endOwn && !added; ++i) added = advance(parts[i]);
      if (!added) added = advance(parts[furthestBehind()]);
      for (std::size_t i = 0; i < partCount && !added; ++i) added = advance(parts[i]);
      if (added)
        backOff.Reset();
      else
        backOff.Wait();
    }
  };
  // One thread too goes through the pool's loop, which then runs it here: one copy of the code.
  ParallelFor(threads, region);
  if (Q && !only) MirrorQuasiHessian(M, Q);
  return true;
}

}  // namespace

bool SizeQuasiHessianArrays(std::size_t M, CWorkArrays work) {
  if (!ZeroedArray(work.gradient, M)) return false;
  std::size_t square = 0;
  if (!COwnedArray::Product(M, M, square)) {
    work.hessian.Release();
    work.hessianInv.Release();
    return false;
  }
  const bool kept = work.hessian.Size() == square && work.hessianInv.Size() == square;
  if (!kept) {
    work.hessian.Release();
    work.hessianInv.Release();
    if (!work.hessian.Allocate(square) || !work.hessianInv.Allocate(square)) return false;
  }
  // Fresh blocks' pages are mapped on first touch; touched here on one thread, because the
  // faults of many threads at once queue on the kernel's page-table lock (the inverse is
  // written by all threads later). Kept blocks are mapped already: all threads zero them.
  if (kept) {
    ParallelFill(work.hessian.Data(), square, 0.0);
    ParallelFill(work.hessianInv.Data(), square, 0.0);
  } else {
    std::fill_n(work.hessian.Data(), square, 0.0);
    std::fill_n(work.hessianInv.Data(), square, 0.0);
  }
  return true;
}

std::size_t BuildWorkDoubles(std::size_t M) {
  return kRingBlocks * CRowBlock::Doubles(M, true) + EngineThreads() * RowStride(M) + kLine;
}

std::size_t HeldBuildWorkDoubles() {
  const CScratch* memory = BuildScratch();
  std::size_t held = 0;
  for (std::size_t i = 0; i <= kRingBlocks; ++i) held += memory[i].Held();
  return held;
}

std::vector<CQuasiHessianPiece> QuasiHessianPieces(std::size_t M, bool withHessian) {
  std::vector<CQuasiHessianPiece> pieces;
  const std::size_t panels = Groups(M, kTileColumns);
  const std::size_t rowTiles = withHessian ? Groups(M, kTileRows) : 1;
  const std::size_t rowTilesPerPiece = RowTilesPerPiece(M);
  const std::size_t panelsPerPiece = kPanelsPerPiece;
  for (std::size_t firstRow = 0; firstRow < rowTiles; firstRow += rowTilesPerPiece) {
    const std::size_t lastRow = std::min(rowTiles, firstRow + rowTilesPerPiece);
    for (std::size_t first = firstRow * kTileRows / kTileColumns; first < panels;
         first += panelsPerPiece)
      pieces.push_back(
          {firstRow, lastRow, first, std::min(panels, first + panelsPerPiece), firstRow == 0});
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

CCompactBuild CompactBuildOf(std::span<const CQuasiHessianPiece> pieces, std::size_t M) {
  // The panels touched, then each one's place in the smaller vector.
  const std::size_t panels = Groups(M, kTileColumns);
  std::vector<bool> kept(panels, false);
  for (const CQuasiHessianPiece& piece : pieces) {
    const std::size_t rowEnd = std::min(M, piece.lastRow * kTileRows);
    for (std::size_t q = piece.firstRow * kTileRows; q < rowEnd; q += kTileRows)
      kept[q / kTileColumns] = true;
    for (std::size_t panel = piece.firstPanel; panel < piece.lastPanel; ++panel) kept[panel] = true;
  }
  CCompactBuild build;
  std::vector<std::size_t> place(panels, 0);
  for (std::size_t panel = 0; panel < panels; ++panel) {
    if (!kept[panel]) continue;
    place[panel] = build.params;
    const std::size_t first = panel * kTileColumns, last = std::min(M, first + kTileColumns);
    build.params += last - first;
    if (!build.ranges.empty() && build.ranges.back().last == first)
      build.ranges.back().last = static_cast<std::uint32_t>(last);
    else
      build.ranges.push_back({static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)});
  }
  // A position's place: its panel's, and its offset within it.
  auto at = [&](std::size_t q) { return place[q / kTileColumns] + q % kTileColumns; };
  for (const CQuasiHessianPiece& piece : pieces) {
    build.gradient = build.gradient || piece.gradient;
    const std::size_t lastTile = std::min(piece.lastRow, Groups(M, kTileRows)) - 1;
    build.pieces.push_back({at(piece.firstRow * kTileRows) / kTileRows,
                            at(lastTile * kTileRows) / kTileRows + 1,
                            place[piece.firstPanel] / kTileColumns,
                            place[piece.lastPanel - 1] / kTileColumns + 1, piece.gradient});
  }
  return build;
}

bool BuildCompactPieces(const CBuildInputs& in, bool withInWeights, const CCompactBuild& build,
                        const double* errors, CWorkArrays work) {
  Require(errors || !build.gradient, "a build of gradient entries needs the patterns' errors");
  const std::span<const CQuasiHessianPiece> pieces = build.pieces;
  return Accumulate(in, withInWeights, work.gradient, &work.hessian, &work.hessianInv, &pieces,
                    {&build, errors});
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
