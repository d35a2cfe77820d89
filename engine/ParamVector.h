#pragma once
// The packed parameter vector: output weights (bias first), widths, input weights (the two
// Improved algorithms only) and centers, each block in the order of its array. The Jacobian
// rows, the gradient and the quasi-Hessian use the same positions. Callers guarantee that the
// network arrays match H, N and O; a mismatch stops the program.

#include <cstdint>
#include <optional>

#include "model/SharedState.h"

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

// Sets m_nParams for m_nAlgorithm, reallocates m_pParams and m_pParamsSaved with M values and
// copies the network arrays into m_pParams (m_pParamsSaved is left zeroed, for its user to
// set). Returns false when M does not fit or a vector cannot be allocated; both vectors are then
// null and m_nParams is 0.
bool PackParams(CSharedState& s);

// Copies m_pParams back into the network arrays, input weights only for the algorithms that
// train them; the arrays keep their size. m_pParams must hold the layout PackParams made.
void UnpackParams(CSharedState& s);
