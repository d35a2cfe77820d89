#include "cluster/KernelCommands.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace quorvane {

int CommandSource(int rank) {
  int highest = 1;
  while (highest * 2 <= rank) highest *= 2;
  return rank - highest;
}

std::vector<int> CommandRelays(int rank, int ranks) {
  std::vector<int> relays;
  for (long long step = 1; rank + step < ranks; step *= 2)
    if (step > rank) relays.push_back(static_cast<int>(rank + step));
  return relays;
}

std::vector<std::size_t> PatternBounds(std::size_t patterns, std::size_t parts) {
  std::vector<std::size_t> bounds(parts + 1);
  for (std::size_t r = 0; r <= parts; ++r) bounds[r] = patterns * r / parts;
  return bounds;
}

std::vector<std::size_t> InverseColumnBounds(std::size_t n, std::size_t parts) {
  constexpr std::size_t kGroup = 32;
  const std::size_t groups = (n + kGroup - 1) / kGroup;
  std::vector<std::size_t> bounds(parts + 1);
  for (std::size_t r = 0; r <= parts; ++r) bounds[r] = std::min(n, groups * r / parts * kGroup);
  return bounds;
}

namespace {

constexpr std::size_t kRows = 4;     // a tile's rows
constexpr std::size_t kColumns = 8;  // a column panel's columns

// Calls visit(offset, count) for every stretch of Q a piece covers, row by row of its tiles,
// and gradient(offset, count) for its panels' gradient entries.
template <class Tiles, class Gradient>
void ForEachStretch(const CQuasiHessianPiece& piece, std::size_t M, Tiles visit,
                    Gradient gradient) {
  for (std::size_t panel = piece.firstPanel; panel < piece.lastPanel; ++panel) {
    const std::size_t k0 = panel * kColumns;
    const std::size_t columns = std::min(kColumns, M - k0);
    // The tiles that reach the diagonal or lie above it.
    const std::size_t lastRow = std::min(piece.lastRow, (k0 + columns - 1) / kRows + 1);
    for (std::size_t rowTile = piece.firstRow; rowTile < lastRow; ++rowTile) {
      for (std::size_t i = rowTile * kRows; i < std::min(M, rowTile * kRows + kRows); ++i)
        visit(i * M + k0, columns);
    }
  }
  if (!piece.gradient) return;
  for (std::size_t panel = piece.firstPanel; panel < piece.lastPanel; ++panel)
    gradient(panel * kColumns, std::min(kColumns, M - panel * kColumns));
}

}  // namespace

std::size_t PieceValueCount(std::span<const CQuasiHessianPiece> pieces, std::size_t M) {
  std::size_t count = 0;
  auto add = [&](std::size_t, std::size_t n) { count += n; };
  for (const CQuasiHessianPiece& piece : pieces) ForEachStretch(piece, M, add, add);
  return count;
}

namespace {

// The pieces in the order of square blocks of `side` positions, cut into `ranks` runs of about
// equal elements. The blocks go row after row, every other row from the right, so that a run
// crossing into the next row keeps its columns; within a block the pieces go panel after panel,
// so that a run ending inside a block adds only the panels it takes to the rows it has.
std::vector<std::vector<CQuasiHessianPiece>> CutInBlocks(
    const std::vector<CQuasiHessianPiece>& pieces, std::size_t M, std::size_t side, int ranks) {
  std::vector<std::size_t> order(pieces.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const std::size_t blocksAcross = (M + side - 1) / side;
  auto place = [&](const CQuasiHessianPiece& piece) {
    const std::size_t row = piece.firstRow * kRows / side;
    const std::size_t column = piece.firstPanel * kColumns / side;
    const bool fromRight = row % 2 == 1;
    const std::size_t panel = fromRight ? ~piece.firstPanel : piece.firstPanel;
    return std::tuple{row, fromRight ? blocksAcross - column : column, panel, piece.firstRow};
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return place(pieces[a]) < place(pieces[b]);
  });
  std::size_t total = 0;
  std::vector<std::size_t> values(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i)
    total += values[i] = PieceValueCount({&pieces[i], 1}, M);
  std::vector<std::vector<CQuasiHessianPiece>> runs(static_cast<std::size_t>(ranks));
  std::size_t done = 0;
  std::size_t next = 0;
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const std::size_t end = total * (run + 1) / runs.size();
    while (next < order.size() && (run + 1 == runs.size() || done < end)) {
      done += values[order[next]];
      runs[run].push_back(pieces[order[next++]]);
    }
  }
  return runs;
}

// The slowest rank's work a pattern: its elements and the positions of its rows.
double SlowestRank(const std::vector<std::vector<CQuasiHessianPiece>>& runs, std::size_t M) {
  double slowest = 0;
  for (const std::vector<CQuasiHessianPiece>& run : runs) {
    if (run.empty()) continue;
    const double work =
        double(PieceValueCount(run, M)) + kRowPositionWork * double(CompactBuildOf(run, M).params);
    slowest = std::max(slowest, work);
  }
  return slowest;
}

}  // namespace

std::vector<CQuasiHessianPiece> PiecesOfRank(std::size_t M, int rank, int ranks) {
  // Both ends ask for every build: the division of the last (M, ranks) is kept.
  thread_local std::size_t keptM = 0;
  thread_local int keptRanks = 0;
  thread_local std::vector<std::vector<CQuasiHessianPiece>> kept;
  if (kept.empty() || keptM != M || keptRanks != ranks) {
    const std::vector<CQuasiHessianPiece> pieces = QuasiHessianPieces(M, true);
    // A band of pieces' rows; blocks are whole bands, from one block to one per band. A block
    // a rank keeps the sum of its rows' and columns' positions low: the blocks' side that makes
    // the slowest rank fastest.
    const std::size_t band = (pieces.front().lastRow - pieces.front().firstRow) * kRows;
    const std::size_t bands = (M + band - 1) / band;
    std::size_t most = 1;
    while (most * most < 8 * std::size_t(ranks)) ++most;
    kept.clear();
    double best = 0;
    for (std::size_t across = 1; across <= std::min(bands, most + 1); ++across) {
      const std::size_t side = (bands + across - 1) / across * band;
      std::vector<std::vector<CQuasiHessianPiece>> runs = CutInBlocks(pieces, M, side, ranks);
      const double slowest = SlowestRank(runs, M);
      if (kept.empty() || slowest < best) {
        best = slowest;
        kept = std::move(runs);
      }
    }
    keptM = M;
    keptRanks = ranks;
  }
  return kept[static_cast<std::size_t>(rank)];
}

std::vector<double> PieceValues(std::span<const CQuasiHessianPiece> pieces, std::size_t M,
                                const double* Q, const double* g) {
  std::vector<double> values;
  values.reserve(PieceValueCount(pieces, M));
  for (const CQuasiHessianPiece& piece : pieces) {
    ForEachStretch(
        piece, M,
        [&](std::size_t at, std::size_t n) { values.insert(values.end(), Q + at, Q + at + n); },
        [&](std::size_t at, std::size_t n) { values.insert(values.end(), g + at, g + at + n); });
  }
  return values;
}

bool PutPieceValues(std::span<const double> values, std::span<const CQuasiHessianPiece> pieces,
                    std::size_t M, double* Q, double* g) {
  if (values.size() != PieceValueCount(pieces, M)) return false;
  const double* from = values.data();
  for (const CQuasiHessianPiece& piece : pieces) {
    ForEachStretch(
        piece, M,
        [&](std::size_t at, std::size_t n) {
          std::copy(from, from + n, Q + at);
          from += n;
        },
        [&](std::size_t at, std::size_t n) {
          std::copy(from, from + n, g + at);
          from += n;
        });
  }
  return true;
}

void PutNetwork(CWireWriter& writer, const CNetworkView& network) {
  writer.Put(network.units);
  writer.Put(network.inputs);
  writer.Put(network.outputs);
  writer.PutArray(network.inWeights);
  writer.PutArray(network.outWeights);
  writer.PutArray(network.widths);
  writer.PutArray(network.centers);
}

bool GetNetwork(CWireReader& reader, CNetworkCopy& network) {
  if (!reader.Get(network.units) || !reader.Get(network.inputs) || !reader.Get(network.outputs) ||
      !reader.GetArray(network.inWeights) || !reader.GetArray(network.outWeights) ||
      !reader.GetArray(network.widths) || !reader.GetArray(network.centers))
    return false;
  const std::uint64_t H = network.units, N = network.inputs;
  return network.outputs == 1 && network.inWeights.size() == H * N &&
         network.centers.size() == H * N && network.widths.size() == H &&
         network.outWeights.size() == H + 1;
}

std::uint64_t Fingerprint(std::span<const double> values, std::uint64_t seed) {
  // Each 8-byte word mixed in turn: one multiply per word, far below a pass of the kernels.
  std::uint64_t h = seed ^ 0x9e3779b97f4a7c15ull;
  for (const double value : values) {
    std::uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    h = (h ^ word) * 0x100000001b3ull;
    h ^= h >> 29;
  }
  return h;
}

}  // namespace quorvane
