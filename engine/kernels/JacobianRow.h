#pragma once
// One pattern's Jacobian row: the derivative of e(p) = t(p) - y(p) with respect to each
// position of the packed vector, in the layout without or with the input-weight block. The
// pattern's distances and activations are computed once per row; the scratch lists are held
// here so that a loop over patterns never allocates. Entries, for w = w(h+1), phi = phi(h):
// bias -1; output weight -phi; width -w phi D / (sigma sigma); input weight
// 2 w phi d x / sigma; center -2 w phi d / sigma (evaluated left to right as written).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/kernels/Views.h"
#include "model/OwnedArray.h"

namespace quorvane {

// The positions [first, last) of the packed vector.
struct CPositionRange {
  std::uint32_t first;
  std::uint32_t last;
};

class CJacobianRow {
 public:
  // Checks the data set and network arrays against P, N and H with one output, lays the row
  // out and allocates the scratch lists (kept when they are large enough). Returns false when
  // they cannot be allocated or the length does not fit in 32 bits. The viewed arrays must stay in
  // place while rows are built.
  bool Prepare(const CDataView& data, const CNetworkView& network, bool withInWeights);

  // Number of entries of a row: M, or the selected positions' count.
  std::uint32_t Length() const { return m_length; }

  // Later rows hold only the positions of `ranges` (sorted, apart, within M), one after the
  // other, and form only the units those positions belong to; their errors are taken from
  // `errors` (e(p) of every pattern, as t(p) less an evaluation's y(p)), or are 0 when it is
  // null and no error is wanted. The entries keep the whole row's bits. Prepare forgets it.
  // False when the lists cannot be allocated.
  bool Select(std::span<const CPositionRange> ranges, const double* errors);

  // Writes the row of pattern p (< P) into `row` (Length() values) and returns its error e(p).
  double Build(std::uint32_t p, double* row);

  // Later rows take phi(p, h) from `activations` (P x H, row p at p H, the values an evaluation
  // of this data set and network computed) instead of computing them; null computes them.
  // Prepare forgets them.
  void UseActivations(const double* activations) { m_cached = activations; }

 private:
  // A stretch of selected positions within one block of the layout.
  enum class Block : std::uint8_t { kBias, kOutWeights, kWidths, kInWeights, kCenters };
  struct CStretch {
    Block block;
    std::uint32_t first;  // within the block: a unit, or h N + n for the H x N blocks
    std::uint32_t count;
  };
  // Unit h's differences, distance and activation for pattern p, into the scratch lists.
  [[gnu::always_inline]] void FormUnit(std::uint32_t p, std::size_t h);
  double BuildSelected(std::uint32_t p, double* row);

  CDataView m_data;
  CNetworkView m_network;
  bool m_withInWeights = false;
  std::uint32_t m_length = 0;
  std::uint32_t m_inWeightsAt = 0;
  std::uint32_t m_centersAt = 0;
  // One block for the three lists, with a cache line of margin at each end and between them:
  // the builders of the engine's threads write their lists at the same time.
  COwnedArray m_scratch;
  double* m_differences = nullptr;   // d(h, n) = v(h, n) x(n) - c(h, n), H x N
  double* m_distances = nullptr;     // D(h), H
  double* m_activations = nullptr;   // phi(h), H
  const double* m_cached = nullptr;  // phi(p, h) of every pattern, or null
  bool m_selected = false;
  std::vector<CStretch> m_stretches;   // the selection, in order
  std::vector<std::uint32_t> m_units;  // the units it needs, in order
  const double* m_errors = nullptr;
};

}  // namespace quorvane
