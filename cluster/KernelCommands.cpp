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

// What a row's parts cost a pattern, in products of the tiles (measured on one thread at
// M = 401): forming a position's entry, and a unit's distance and exponential.
constexpr double kPositionWork = 40;
constexpr double kUnitWork = 160;

// The unit whose activation position q of the packed vector needs (the bias: unit 0).
class CUnitOfPosition {
 public:
  explicit CUnitOfPosition(const CBuildShape& shape)
      : m_H(shape.units),
        m_N(std::max<std::size_t>(1, shape.inputs)),
        m_inWeights(2 * m_H + 1),
        m_centers(shape.withInWeights ? m_inWeights + m_H * shape.inputs : m_inWeights) {}
  std::size_t operator()(std::size_t q) const {
    if (q == 0) return 0;
    if (q <= m_H) return q - 1;
    if (q < m_inWeights) return q - m_H - 1;
    if (q < m_centers) return (q - m_inWeights) / m_N;
    return std::min(m_H - 1, (q - m_centers) / m_N);
  }

 private:
  std::size_t m_H, m_N, m_inWeights, m_centers;
};

// The pieces in the order of the blocks of Q between `groups` groups of units, cut into `ranks`
// runs of about equal elements. A piece's block is the pair of the groups of its rows' first
// unit and its panel's first unit, the lower first; the blocks go row after row, every other
// row from the right, so that a run crossing into the next row keeps its columns; within a
// block the pieces go panel after panel, so that a run ending inside a block adds only the
// panels it takes to the rows it has.
std::vector<std::vector<CQuasiHessianPiece>> CutInGroups(
    const std::vector<CQuasiHessianPiece>& pieces, const CBuildShape& shape, std::size_t groups,
    int ranks) {
  const std::size_t M = shape.params;
  const CUnitOfPosition unitOf(shape);
  const std::size_t H = std::max<std::size_t>(1, shape.units);
  auto group = [&](std::size_t q) { return unitOf(q) * groups / H; };
  auto place = [&](const CQuasiHessianPiece& piece) {
    const std::size_t a = group(piece.firstRow * kRows), b = group(piece.firstPanel * kColumns);
    const std::size_t row = std::min(a, b), column = std::max(a, b);
    const bool fromRight = row % 2 == 1;
    const std::size_t panel = fromRight ? ~piece.firstPanel : piece.firstPanel;
    return std::tuple{row, fromRight ? groups - column : column, panel, piece.firstRow};
  };
  std::vector<std::size_t> order(pieces.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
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

// The slowest rank's work a pattern.
double SlowestRank(const std::vector<std::vector<CQuasiHessianPiece>>& runs,
                   const CBuildShape& shape) {
  double slowest = 0;
  for (const std::vector<CQuasiHessianPiece>& run : runs)
    if (!run.empty()) slowest = std::max(slowest, PiecesWork(shape, run));
  return slowest;
}

}  // namespace

double PiecesWork(const CBuildShape& shape, std::span<const CQuasiHessianPiece> pieces) {
  const CUnitOfPosition unitOf(shape);
  const CCompactBuild build = CompactBuildOf(pieces, shape.params);
  std::vector<bool> needed(shape.units + std::size_t{1}, false);
  double units = 0;
  for (const CPositionRange& range : build.ranges) {
    for (std::size_t q = range.first; q < range.last; ++q) {
      if (needed[unitOf(q)]) continue;
      needed[unitOf(q)] = true;
      ++units;
    }
  }
  return double(PieceValueCount(pieces, shape.params)) + kPositionWork * double(build.params) +
         kUnitWork * units;
}

std::vector<CQuasiHessianPiece> PiecesOfRank(const CBuildShape& shape, int rank, int ranks) {
  // Both ends ask for every build: the division of the last shape and ranks is kept.
  thread_local CBuildShape keptShape;
  thread_local int keptRanks = 0;
  thread_local std::vector<std::vector<CQuasiHessianPiece>> kept;
  if (kept.empty() || keptShape.params != shape.params || keptShape.units != shape.units ||
      keptShape.inputs != shape.inputs || keptShape.withInWeights != shape.withInWeights ||
      keptRanks != ranks) {
    const std::vector<CQuasiHessianPiece> pieces = QuasiHessianPieces(shape.params, true);
    std::size_t most = 1;
    while (most * most < 8 * std::size_t(ranks)) ++most;
    kept.clear();
    double best = 0;
    for (std::size_t groups = 1;
         groups <= std::min<std::size_t>(shape.units, most + 1) || groups == 1; ++groups) {
      std::vector<std::vector<CQuasiHessianPiece>> runs = CutInGroups(pieces, shape, groups, ranks);
      const double slowest = SlowestRank(runs, shape);
      if (kept.empty() || slowest < best) {
        best = slowest;
        kept = std::move(runs);
      }
    }
    keptShape = shape;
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
