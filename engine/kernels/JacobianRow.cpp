/*
 * Computes, for one pattern at a time, the derivatives of the error t - y with respect to the
 * network's parameters. Prepare checks the arrays, lays out the scratch lists and must succeed
 * before anything else; Select may then narrow the row to some positions. Build fills a row from
 * the distances and activations that FormUnit leaves in the scratch lists, so each call overwrites
 * the intermediate values of the one before.
 */
#include "engine/kernels/JacobianRow.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "engine/kernels/ParamVector.h"
#include "engine/kernels/Preconditions.h"

namespace quorvane {

bool CJacobianRow::Prepare(const CDataView& data, const CNetworkView& network, bool withInWeights) {
  const std::uint32_t H = network.units;
  const std::uint32_t N = network.inputs;
  Require(network.outputs == 1, "the Jacobian rows are laid out for one output");
  Require(data.inputs == N, "the network has another number of inputs than the data");
  RequireSize(data.x, data.patterns, N, "m_pInputs");
  RequireSize(data.targets, data.patterns, 1, "m_pTargets");
  RequireSize(network.inWeights, H, N, "m_pInWeights");
  RequireSize(network.centers, H, N, "m_pCenters");
  RequireSize(network.widths, H, 1, "m_pWidths");
  RequireSize(network.outWeights, std::uint64_t{H} + 1, 1, "m_pOutWeights");
  const std::optional<CParamLayout> layout = ParamLayout(withInWeights, H, N, 1);
  if (!layout) return false;
  constexpr std::size_t kLine = 8;  // doubles per cache line
  // Each list gets 8 doubles of padding, and 8 more lie in front of the first, so no two lists
  // share a cache line, nor does a list share one with memory outside the block. With H = 10 and N
  // = 3 the differences start at 8, the distances at 46 and the activations at 64, of 82 doubles
  // in all.
  const std::size_t differences = std::size_t{H} * N + kLine;
  const std::size_t lists = std::size_t{H} + kLine;
  // A builder prepared again for a network no larger keeps its lists.
  const std::size_t scratch = kLine + differences + 2 * lists;
  if (m_scratch.Size() < scratch && !m_scratch.Allocate(scratch)) return false;
  m_differences = m_scratch.Data() + kLine;
  m_distances = m_differences + differences;
  m_activations = m_distances + lists;
  m_cached = nullptr;
  // Preparing again drops an earlier selection, its errors and the cached activations, so these
  // have to be set anew afterwards.
  m_selected = false;
  m_errors = nullptr;
  m_data = data;
  m_network = network;
  m_withInWeights = withInWeights;
  m_length = layout->count;
  m_inWeightsAt = layout->inWeights;
  m_centersAt = layout->centers;
  return true;
}

// Ranges are half-open positions in the full row, and the chosen entries are packed one after
// another in the order of the ranges. With H = 3, the range 2 to 6 meets the output weights at 1
// to 3 and the widths at 4 to 6. It becomes two stretches, output weights of units 1 and 2 and
// widths of units 0 and 1, so m_length is 4 and all three units are needed. A position given twice
// is written twice.
bool CJacobianRow::Select(std::span<const CPositionRange> ranges, const double* errors) {
  const std::uint32_t H = m_network.units, N = m_network.inputs;
  // Where each block of the layout starts, and its length.
  struct {
    Block block;
    std::uint32_t at;
    std::uint32_t length;
  } const blocks[] = {{Block::kBias, 0, 1},
                      {Block::kOutWeights, 1, H},
                      {Block::kWidths, H + 1, H},
                      {Block::kInWeights, m_inWeightsAt, m_withInWeights ? H * N : 0},
                      {Block::kCenters, m_centersAt, H * N}};
  try {
    m_stretches.clear();
    std::vector<bool> needed(H, false);
    std::uint32_t length = 0;
    for (const CPositionRange& range : ranges) {
      for (const auto& b : blocks) {
        const std::uint32_t first = std::max(range.first, b.at);
        const std::uint32_t last = std::min(range.last, b.at + b.length);
        if (first >= last) continue;
        m_stretches.push_back({b.block, first - b.at, last - first});
        length += last - first;
        const bool perInput = b.block == Block::kInWeights || b.block == Block::kCenters;
        // The bias entry is constant and needs no unit.
        if (b.block == Block::kBias) continue;
        for (std::uint32_t i = first - b.at; i < last - b.at; ++i)
          needed[perInput ? i / N : i] = true;
      }
    }
    // Each needed unit is listed once, however many stretches use it, so its exponential is
    // computed at most once per pattern.
    m_units.clear();
    for (std::uint32_t h = 0; h < H; ++h)
      if (needed[h]) m_units.push_back(h);
    m_length = length;
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_selected = true;
  m_errors = errors;
  return true;
}

inline void CJacobianRow::FormUnit(std::uint32_t p, std::size_t h) {
  const std::size_t H = m_network.units;
  const std::size_t N = m_network.inputs;
  // N is a std::size_t here, so p * N is formed in that type and not in 32 bits.
  const double* __restrict x = m_data.x.data() + p * N;
  const double* __restrict v = m_network.inWeights.data();
  const double* __restrict c = m_network.centers.data();
  double* __restrict diff = m_differences;
  double D = 0.0;
  for (std::size_t n = 0; n < N; ++n) {
    const double d = v[h * N + n] * x[n] - c[h * N + n];
    diff[h * N + n] = d;
    D += d * d;
  }
  m_distances[h] = D;
  // Cached activations save only the exponential; the distance and differences are still formed,
  // because the width, center and input weight entries use them.
  m_activations[h] = m_cached ? m_cached[p * H + h] : std::exp(-D / m_network.widths[h]);
}

// The entries use the same factors in the same order as in Build, written without gaps.
double CJacobianRow::BuildSelected(std::uint32_t p, double* __restrict row) {
  const std::size_t N = m_network.inputs;
  const double* __restrict x = m_data.x.data() + p * N;
  const double* __restrict sigma = m_network.widths.data();
  const double* __restrict w = m_network.outWeights.data();
  double* __restrict diff = m_differences;
  double* __restrict dist = m_distances;
  double* __restrict phi = m_activations;
  // The whole row's units, only those the selection needs.
  for (const std::uint32_t h : m_units) FormUnit(p, h);
  for (const CStretch& stretch : m_stretches) {
    const std::size_t end = std::size_t{stretch.first} + stretch.count;
    switch (stretch.block) {
      case Block::kBias:
        *row++ = -1.0;
        break;
      case Block::kOutWeights:
        for (std::size_t h = stretch.first; h < end; ++h) *row++ = -phi[h];
        break;
      case Block::kWidths:
        for (std::size_t h = stretch.first; h < end; ++h)
          *row++ = -w[h + 1] * phi[h] * dist[h] / (sigma[h] * sigma[h]);
        break;
      case Block::kInWeights:
        // i = h N + n, walked without a division per entry.
        for (std::size_t i = stretch.first, h = i / N, n = i % N; i < end; ++i) {
          *row++ = 2.0 * w[h + 1] * phi[h] * diff[i] * x[n] / sigma[h];
          if (++n == N) n = 0, ++h;
        }
        break;
      case Block::kCenters:
        for (std::size_t i = stretch.first, h = i / N, n = i % N; i < end; ++i) {
          *row++ = -2.0 * w[h + 1] * phi[h] * diff[i] / sigma[h];
          if (++n == N) n = 0, ++h;
        }
        break;
    }
  }
  // The output needs every unit, but only the selected ones were formed, so the error comes from
  // the list given to Select, or is 0 without one.
  return m_errors ? m_errors[p] : 0.0;
}

double CJacobianRow::Build(std::uint32_t p, double* __restrict row) {
  if (m_selected) return BuildSelected(p, row);
  const std::size_t H = m_network.units;
  const std::size_t N = m_network.inputs;
  const double* __restrict x = m_data.x.data() + p * N;
  const double* __restrict sigma = m_network.widths.data();
  const double* __restrict w = m_network.outWeights.data();
  double* __restrict diff = m_differences;
  double* __restrict dist = m_distances;
  double* __restrict phi = m_activations;

  double y = w[0];
  for (std::size_t h = 0; h < H; ++h) {
    FormUnit(p, h);
    // Bias first, then the units in order; w[0] is the bias, so unit h has its weight at h + 1.
    y += w[h + 1] * phi[h];
  }

  // The signs are those of t - y, not of y. For one unit and one input with x = 2, v = 1, c = 1,
  // sigma = 1 and output weight 2, the difference and distance are 1 and phi is about 0.368. The
  // entries are then about -0.368 for the output weight, -0.736 for the width, 2.943 for the input
  // weight and -1.472 for the center.
  row[0] = -1.0;
  for (std::size_t h = 0; h < H; ++h) {
    row[1 + h] = -phi[h];
    row[H + 1 + h] = -w[h + 1] * phi[h] * dist[h] / (sigma[h] * sigma[h]);
  }
  if (m_withInWeights) {
    double* __restrict rowV = row + m_inWeightsAt;
    for (std::size_t h = 0; h < H; ++h) {
      for (std::size_t n = 0; n < N; ++n) {
        rowV[h * N + n] = 2.0 * w[h + 1] * phi[h] * diff[h * N + n] * x[n] / sigma[h];
      }
    }
  }
  double* __restrict rowC = row + m_centersAt;
  for (std::size_t h = 0; h < H; ++h) {
    for (std::size_t n = 0; n < N; ++n) {
      rowC[h * N + n] = -2.0 * w[h + 1] * phi[h] * diff[h * N + n] / sigma[h];
    }
  }
  return m_data.targets[p] - y;
}

}  // namespace quorvane
