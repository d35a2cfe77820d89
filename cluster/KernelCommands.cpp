#include "cluster/KernelCommands.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

#include "engine/kernels/ParamVector.h"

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
      : m_H(shape.units), m_N(std::max<std::size_t>(1, shape.inputs)) {
    // A shape whose layout does not fit has no pieces that reach past its bias.
    const CParamLayout layout =
        ParamLayout(shape.withInWeights, shape.units, shape.inputs, 1).value_or(CParamLayout{});
    m_widths = layout.widths;
    m_inWeights = layout.inWeights;
    m_centers = layout.hasInWeights ? layout.centers : layout.inWeights;
  }
  std::size_t operator()(std::size_t q) const {
    if (q == 0) return 0;
    if (q < m_widths) return q - 1;
    if (q < m_inWeights) return q - m_widths;
    if (q < m_centers) return (q - m_inWeights) / m_N;
    return std::min(m_H - 1, (q - m_centers) / m_N);
  }

 private:
  std::size_t m_H, m_N, m_widths = 0, m_inWeights = 0, m_centers = 0;
};
// The work of a run of pieces as it grows piece by piece (PiecesWork of the run), with the
// last piece taken back.
class CRunWork {
 public:
  explicit CRunWork(const CBuildShape& shape)
      : m_shape(shape),
        m_unitOf(shape),
        m_kept((shape.params + kColumns - 1) / kColumns, false),
        m_needed(shape.units + std::size_t{1}, false) {}

  double Work() const {
    return double(m_values) + kPositionWork * double(m_positions) + kUnitWork * double(m_units);
  }
  bool Empty() const { return m_values == 0 && m_positions == 0; }

  void Add(const CQuasiHessianPiece& piece) {
    m_lastPanels.clear();
    m_lastUnits.clear();
    m_lastValues = PieceValueCount({&piece, 1}, m_shape.params);
    m_values += m_lastValues;
    const std::size_t rowEnd = std::min(m_shape.params, piece.lastRow * kRows);
    for (std::size_t q = piece.firstRow * kRows; q < rowEnd; q += kColumns) Keep(q / kColumns);
    for (std::size_t panel = piece.firstPanel; panel < piece.lastPanel; ++panel) Keep(panel);
  }
  void TakeBackLast() {
    m_values -= m_lastValues;
    for (const std::size_t panel : m_lastPanels) {
      m_kept[panel] = false;
      m_positions -= PanelEnd(panel) - panel * kColumns;
    }
    for (const std::size_t unit : m_lastUnits) m_needed[unit] = false;
    m_units -= m_lastUnits.size();
    m_lastPanels.clear();
    m_lastUnits.clear();
    m_lastValues = 0;
  }
  void Clear() {
    std::fill(m_kept.begin(), m_kept.end(), false);
    std::fill(m_needed.begin(), m_needed.end(), false);
    m_values = m_positions = m_units = 0;
    m_lastPanels.clear();
    m_lastUnits.clear();
  }

 private:
  std::size_t PanelEnd(std::size_t panel) const {
    return std::min(m_shape.params, (panel + 1) * kColumns);
  }
  void Keep(std::size_t panel) {
    if (m_kept[panel]) return;
    m_kept[panel] = true;
    m_lastPanels.push_back(panel);
    m_positions += PanelEnd(panel) - panel * kColumns;
    for (std::size_t q = panel * kColumns; q < PanelEnd(panel); ++q) {
      const std::size_t unit = m_unitOf(q);
      if (m_needed[unit]) continue;
      m_needed[unit] = true;
      m_lastUnits.push_back(unit);
      ++m_units;
    }
  }

  CBuildShape m_shape;
  CUnitOfPosition m_unitOf;
  std::vector<bool> m_kept;    // per panel
  std::vector<bool> m_needed;  // per unit
  std::size_t m_values = 0, m_positions = 0, m_units = 0;
  std::size_t m_lastValues = 0;
  std::vector<std::size_t> m_lastPanels, m_lastUnits;
};

// The pieces in the order of the blocks of Q between `groups` groups of units. A piece's block
// is the pair of the groups of its rows' first unit and its panel's first unit, the lower
// first; the blocks go row after row, every other row from the right, so that a run crossing
// into the next row keeps its columns; within a block the pieces go panel after panel, so that
// a run ending inside a block adds only the panels it takes to the rows it has.
std::vector<std::size_t> OrderInGroups(const std::vector<CQuasiHessianPiece>& pieces,
                                       const CBuildShape& shape, std::size_t groups) {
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
  return order;
}

// The pieces in `order` cut into runs whose work stays within `limit` (a run takes one piece
// at least); null when that takes more than `ranks` runs.
std::optional<std::vector<std::vector<CQuasiHessianPiece>>> RunsWithin(
    const std::vector<CQuasiHessianPiece>& pieces, const std::vector<std::size_t>& order,
    const CBuildShape& shape, double limit, int ranks) {
  std::vector<std::vector<CQuasiHessianPiece>> runs(1);
  CRunWork work(shape);
  for (const std::size_t i : order) {
    work.Add(pieces[i]);
    if (work.Work() > limit && !runs.back().empty()) {
      work.TakeBackLast();
      if (runs.size() == static_cast<std::size_t>(ranks)) return std::nullopt;
      runs.emplace_back();
      work.Clear();
      work.Add(pieces[i]);
    }
    runs.back().push_back(pieces[i]);
  }
  runs.resize(static_cast<std::size_t>(ranks));
  return runs;
}

// The runs of least slowest work for the order: the least limit within which `ranks` runs
// take every piece, to a part in a thousand.
std::vector<std::vector<CQuasiHessianPiece>> CutEvenly(
    const std::vector<CQuasiHessianPiece>& pieces, const std::vector<std::size_t>& order,
    const CBuildShape& shape, int ranks, double& slowest) {
  double low = 0, high = PiecesWork(shape, pieces);
  std::vector<std::vector<CQuasiHessianPiece>> best = *RunsWithin(pieces, order, shape, high, 1);
  best.resize(static_cast<std::size_t>(ranks));
  while (high - low > 1e-3 * high) {
    const double limit = (low + high) / 2;
    if (auto runs = RunsWithin(pieces, order, shape, limit, ranks)) {
      high = limit;
      best = std::move(*runs);
    } else {
      low = limit;
    }
  }
  slowest = high;
  return best;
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
      double slowest = 0;
      std::vector<std::vector<CQuasiHessianPiece>> runs =
          CutEvenly(pieces, OrderInGroups(pieces, shape, groups), shape, ranks, slowest);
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
