#pragma once
// The packed parameter vector: output weights (bias first), widths, input weights (for the
// algorithms that train them only) and centers, each block in the order of its array. The
// Jacobian rows, the gradient and the quasi-Hessian use the same positions. Callers guarantee
// that the network arrays match H, N and O; a mismatch stops the program.

#include <cstdint>
#include <optional>
#include <span>

#include "engine/kernels/Views.h"
#include "model/OwnedArray.h"

namespace quorvane {

// Start of each block in the vector and its length M.
struct CParamLayout {
  std::uint32_t outWeights = 0;
  std::uint32_t widths = 0;
  std::uint32_t inWeights = 0;  // meaningful only when hasInWeights
  std::uint32_t centers = 0;
  std::uint32_t count = 0;
  bool hasInWeights = false;
};

// Layout for H units, N inputs and O outputs; empty when M does not fit in 32 bits.
std::optional<CParamLayout> ParamLayout(bool withInWeights, std::uint32_t units,
                                        std::uint32_t inputs, std::uint32_t outputs);

// The packed vector and its length M.
struct CParamVector {
  std::uint32_t& count;  // M
  COwnedArray& params;   // M
};

// Sets M for the network, reallocates the vector with M values and copies the network's arrays
// into it. Returns false when M does not fit or the vector cannot be allocated; the vector is
// then null and M is 0.
bool PackParams(const CNetworkView& network, bool withInWeights, CParamVector vector);

// Copies the vector back into the network's arrays, the input weights only when they were
// packed; the arrays keep their size. The vector must hold the layout PackParams made.
void UnpackParams(std::span<const double> params, bool withInWeights, const CNetworkRef& network);

}  // namespace quorvane
