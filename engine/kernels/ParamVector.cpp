/*
 * Computes where each block of a network's parameters sits in one flat vector and copies the
 * arrays into it and back. Packing and unpacking each derive the layout afresh from the network's
 * counts and the flag, so positions agree only when both calls get the same counts and flag. Array
 * sizes are checked against those counts before raw pointers are walked. A layout too large for 32
 * bits makes packing return false but stops the program when unpacking.
 */
#include "engine/kernels/ParamVector.h"

#include <algorithm>
#include <limits>

#include "engine/kernels/Preconditions.h"

namespace quorvane {

namespace {

// The input weights must have their full size even when the caller's layout leaves them out.
void RequireNetworkArrays(const CNetworkView& net) {
  RequireSize(net.outWeights, std::uint64_t{net.units} + 1, net.outputs, "m_pOutWeights");
  RequireSize(net.widths, net.units, 1, "m_pWidths");
  RequireSize(net.inWeights, net.units, net.inputs, "m_pInWeights");
  RequireSize(net.centers, net.units, net.inputs, "m_pCenters");
}

std::optional<CParamLayout> LayoutOf(const CNetworkView& net, bool withInWeights) {
  return ParamLayout(withInWeights, net.units, net.inputs, net.outputs);
}

}  // namespace

std::optional<CParamLayout> ParamLayout(bool withInWeights, std::uint32_t units,
                                        std::uint32_t inputs, std::uint32_t outputs) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // Each product of two 32-bit counts fits in 64 bits; once every block is known to fit in 32
  // bits, the sums below cannot overflow either.
  const std::uint64_t outWeights = (std::uint64_t{units} + 1) * outputs;
  const std::uint64_t perBlock = std::uint64_t{units} * inputs;
  if (outWeights > kMax || perBlock > kMax) return std::nullopt;
  CParamLayout layout;
  layout.hasInWeights = withInWeights;
  // With 2 units, 3 inputs and 1 output, the output weights take 3 values, so widths start at 3,
  // input weights at 5, centers at 11, and the count is 17; without input weights, centers start
  // at 5 and the count is 11.
  layout.widths = static_cast<std::uint32_t>(outWeights);
  const std::uint64_t inWeights = outWeights + units;
  const std::uint64_t centers = inWeights + (withInWeights ? perBlock : 0);
  const std::uint64_t count = centers + perBlock;
  if (count > kMax) return std::nullopt;
  layout.inWeights = static_cast<std::uint32_t>(inWeights);
  layout.centers = static_cast<std::uint32_t>(centers);
  layout.count = static_cast<std::uint32_t>(count);
  return layout;
}

bool PackParams(const CNetworkView& network, bool withInWeights, CParamVector vector) {
  // Cleared first, so that both failure returns below leave a null vector and a zero count.
  vector.params.Release();
  vector.count = 0;
  const std::optional<CParamLayout> fits = LayoutOf(network, withInWeights);
  if (!fits) return false;
  RequireNetworkArrays(network);
  const CParamLayout& layout = *fits;
  if (!vector.params.Allocate(layout.count)) return false;
  vector.count = layout.count;
  const std::size_t units = network.units;
  const std::size_t perBlock = units * network.inputs;
  double* params = vector.params.Data();
  std::copy_n(network.outWeights.data(), layout.widths, params);
  std::copy_n(network.widths.data(), units, params + layout.widths);
  if (layout.hasInWeights)
    std::copy_n(network.inWeights.data(), perBlock, params + layout.inWeights);
  std::copy_n(network.centers.data(), perBlock, params + layout.centers);
  return true;
}

void UnpackParams(std::span<const double> params, bool withInWeights, const CNetworkRef& network) {
  const std::optional<CParamLayout> fits = LayoutOf(network, withInWeights);
  // The length also exposes a wrong flag: the two layouts differ by units * inputs values.
  Require(fits && fits->count == params.size(), "m_pParams was packed for another network");
  RequireNetworkArrays(network);
  const CParamLayout& layout = *fits;
  const std::size_t units = network.units;
  const std::size_t perBlock = units * network.inputs;
  const double* packed = params.data();
  std::copy_n(packed, layout.widths, network.outWeights.data());
  std::copy_n(packed + layout.widths, units, network.widths.data());
  if (layout.hasInWeights)
    std::copy_n(packed + layout.inWeights, perBlock, network.inWeights.data());
  std::copy_n(packed + layout.centers, perBlock, network.centers.data());
}

}  // namespace quorvane
