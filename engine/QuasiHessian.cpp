#include "engine/QuasiHessian.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/JacobianRow.h"
#include "engine/Preconditions.h"
#include "engine/ThreadPool.h"
#include "engine/TileKernel.h"
#include "engine/TrainingStep.h"

namespace {

// Patterns whose rows are formed together and then added to Q tile by tile. Memory is this many
// rows (twice, packed for both sides of the tile kernel), whatever the number of patterns.
constexpr std::size_t kBlockPatterns = 256;
// Rows formed by one task of the row phase; each task owns its row builder.
constexpr std::size_t kPatternsPerTask = 16;
constexpr std::size_t kRowTasks = kBlockPatterns / kPatternsPerTask;
// Row tiles and column panels that one task of the product phase takes.
constexpr std::size_t kRowTilesPerTask = 4;
constexpr std::size_t kPanelsPerTask = 4;

std::size_t Groups(std::size_t count, std::size_t width) { return (count + width - 1) / width; }

// One block of Jacobian rows packed for the tile kernel: `left` holds, per group of four
// positions, kBlockPatterns rows of four values; `right` likewise per group of eight. Positions
// past M stay zero, so edge tiles need no special kernel.
class CRowBlock {
 public:
  bool Allocate(std::size_t M) {
    m_M = M;
    m_leftGroups = Groups(M, kTileRows);
    m_rightGroups = Groups(M, kTileColumns);
    return m_left.Allocate(m_leftGroups * kBlockPatterns * kTileRows) &&
           m_right.Allocate(m_rightGroups * kBlockPatterns * kTileColumns) &&
           m_errors.Allocate(kBlockPatterns);
  }

  // Stores row b of the block (M values) and its error.
  void Put(std::size_t b, const double* row, double e) {
    Scatter(row, b, kTileRows, m_left.Data());
    Scatter(row, b, kTileColumns, m_right.Data());
    m_errors.Data()[b] = e;
  }

  const double* Left(std::size_t group) const {
    return m_left.Data() + group * kBlockPatterns * kTileRows;
  }
  const double* Right(std::size_t group) const {
    return m_right.Data() + group * kBlockPatterns * kTileColumns;
  }
  const double* Errors() const { return m_errors.Data(); }
  std::size_t LeftGroups() const { return m_leftGroups; }
  std::size_t RightGroups() const { return m_rightGroups; }

 private:
  // Row b into panels of `width` positions, each panel kBlockPatterns rows of `width` values.
  void Scatter(const double* row, std::size_t b, std::size_t width, double* panels) const {
    for (std::size_t i0 = 0; i0 < m_M; i0 += width) {
      double* out = panels + (i0 / width * kBlockPatterns + b) * width;
      const std::size_t count = std::min(width, m_M - i0);
      for (std::size_t c = 0; c < count; ++c) out[c] = row[i0 + c];
    }
  }

  std::size_t m_M = 0;
  std::size_t m_leftGroups = 0;
  std::size_t m_rightGroups = 0;
  COwnedArray m_left;
  COwnedArray m_right;
  COwnedArray m_errors;
};

// A piece of the product phase: row tiles [firstRow, lastRow) against column panels
// [firstPanel, lastPanel), so that each packed panel is used by several tiles while it is in
// cache. The pieces of the first row tiles, which together span every panel, also take the
// panels' gradient entries.
struct CProductTask {
  std::size_t firstRow;
  std::size_t lastRow;
  std::size_t firstPanel;
  std::size_t lastPanel;
};

// Q(i, k) += j_b(i) j_b(k) over the block's `depth` rows, in row order, for the task's tiles on
// or above the diagonal. Lower parts of the tiles on the diagonal are summed too and later
// overwritten by the mirror.
void AddBlockToTiles(const CRowBlock& block, std::size_t depth, const CProductTask& task,
                     std::size_t M, double* Q) {
  double tile[kTileRows * kTileColumns];
  for (std::size_t panel = task.firstPanel; panel < task.lastPanel; ++panel) {
    const std::size_t k0 = panel * kTileColumns;
    const std::size_t columns = std::min(kTileColumns, M - k0);
    const std::size_t lastRow = std::min(task.lastRow, (k0 + columns - 1) / kTileRows + 1);
    for (std::size_t rowTile = task.firstRow; rowTile < lastRow; ++rowTile) {
      const std::size_t i0 = rowTile * kTileRows;
      const std::size_t rows = std::min(kTileRows, M - i0);
      std::fill_n(tile, kTileRows * kTileColumns, 0.0);
      for (std::size_t r = 0; r < rows; ++r)
        std::copy_n(Q + (i0 + r) * M + k0, columns, tile + r * kTileColumns);
      TileAddProducts(block.Left(rowTile), block.Right(panel), depth, tile);
      for (std::size_t r = 0; r < rows; ++r)
        std::copy_n(tile + r * kTileColumns, columns, Q + (i0 + r) * M + k0);
    }
  }
}

// g(i) += e_b j_b(i) over the block's rows in order, for the positions of column panel `panel`.
void AddBlockToGradient(const CRowBlock& block, std::size_t depth, std::size_t panel, std::size_t M,
                        double* g) {
  const std::size_t k0 = panel * kTileColumns;
  const std::size_t columns = std::min(kTileColumns, M - k0);
  const double* right = block.Right(panel);
  const double* e = block.Errors();
  for (std::size_t c = 0; c < columns; ++c) {
    double sum = g[k0 + c];
    for (std::size_t b = 0; b < depth; ++b) sum += e[b] * right[b * kTileColumns + c];
    g[k0 + c] = sum;
  }
}

// Pieces covering the tiles on and above the diagonal, the longest rows first so that the
// dynamic share-out ends evenly. Without the quasi-Hessian only the gradient pieces remain.
std::vector<CProductTask> ProductTasks(const CRowBlock& block, bool withHessian) {
  std::vector<CProductTask> tasks;
  const std::size_t panels = block.RightGroups();
  const std::size_t rowTiles = withHessian ? block.LeftGroups() : 1;
  for (std::size_t firstRow = 0; firstRow < rowTiles; firstRow += kRowTilesPerTask) {
    const std::size_t lastRow = std::min(rowTiles, firstRow + kRowTilesPerTask);
    for (std::size_t first = firstRow * kTileRows / kTileColumns; first < panels;
         first += kPanelsPerTask)
      tasks.push_back({firstRow, lastRow, first, std::min(panels, first + kPanelsPerTask)});
  }
  return tasks;
}

void MirrorUpperToLower(std::size_t M, double* Q) {
  constexpr std::size_t kRowsPerTask = 32;
  ParallelFor(Groups(M, kRowsPerTask), [M, Q](std::size_t task) {
    const std::size_t end = std::min(M, (task + 1) * kRowsPerTask);
    for (std::size_t i = std::max<std::size_t>(1, task * kRowsPerTask); i < end; ++i) {
      for (std::size_t k = 0; k < i; ++k) Q[i * M + k] = Q[k * M + i];
    }
  });
}

bool Accumulate(CSharedState& s, bool withInWeights, bool withHessian) {
  std::vector<CJacobianRow> builders(kRowTasks);
  for (CJacobianRow& builder : builders) {
    if (!builder.Prepare(s, withInWeights)) return false;
  }
  const std::size_t M = builders[0].Length();
  Require(M == s.m_nParams, "m_nParams does not match the layout of this builder");

  if (!s.m_pGradient.Allocate(M)) return false;
  double* Q = nullptr;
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

  CRowBlock block;
  COwnedArray rowScratch;
  if (!block.Allocate(M) || !rowScratch.Allocate(kRowTasks * M)) return false;
  const std::vector<CProductTask> tasks = ProductTasks(block, withHessian);
  double* g = s.m_pGradient.Data();
  const std::size_t P = s.m_nPatterns;
  for (std::size_t p0 = 0; p0 < P; p0 += kBlockPatterns) {
    ThrowIfCancelled(s);
    const std::size_t depth = std::min(kBlockPatterns, P - p0);
    ParallelFor(Groups(depth, kPatternsPerTask), [&](std::size_t task) {
      double* row = rowScratch.Data() + task * M;
      const std::size_t end = std::min(depth, (task + 1) * kPatternsPerTask);
      for (std::size_t b = task * kPatternsPerTask; b < end; ++b) {
        const double e = builders[task].Build(static_cast<std::uint32_t>(p0 + b), row);
        block.Put(b, row, e);
      }
    });
    ParallelFor(tasks.size(), [&](std::size_t index) {
      const CProductTask& task = tasks[index];
      if (task.firstRow == 0) {
        for (std::size_t panel = task.firstPanel; panel < task.lastPanel; ++panel)
          AddBlockToGradient(block, depth, panel, M, g);
      }
      if (Q) AddBlockToTiles(block, depth, task, M, Q);
    });
  }
  if (Q) MirrorUpperToLower(M, Q);
  return true;
}

}  // namespace

bool BuildQuasiHessian(CSharedState& s) { return Accumulate(s, false, true); }
bool BuildQuasiHessianImproved(CSharedState& s) { return Accumulate(s, true, true); }
bool BuildGradient(CSharedState& s) { return Accumulate(s, false, false); }
bool BuildGradientImproved(CSharedState& s) { return Accumulate(s, true, false); }
