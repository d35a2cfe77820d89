#include "cluster/KernelCommands.h"

#include <algorithm>
#include <cstring>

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
  if (piece.firstRow != 0) return;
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

std::vector<CQuasiHessianPiece> PiecesOfRank(std::size_t M, int rank, int ranks) {
  std::vector<std::size_t> load(static_cast<std::size_t>(ranks), 0);
  std::vector<CQuasiHessianPiece> mine;
  for (const CQuasiHessianPiece& piece : QuasiHessianPieces(M, true)) {
    const auto least = std::min_element(load.begin(), load.end()) - load.begin();
    load[least] += PieceValueCount({&piece, 1}, M);
    if (least == rank) mine.push_back(piece);
  }
  return mine;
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
