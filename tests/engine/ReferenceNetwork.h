#pragma once
// Plain, index-by-index forward pass written straight from the formulas with checked element
// access: the reference that the fast evaluation and Jacobian kernels must match bit for bit
// (same expressions, same order of additions).

#include <cstdint>
#include <vector>

#include "model/SharedState.h"

namespace quorvane {

// One pattern's distances d(h, n) (H x N), D(h), activations phi(h) and output y.
struct CUnitTerms {
  std::vector<double> d;
  std::vector<double> D;
  std::vector<double> phi;
  double y = 0.0;
};

CUnitTerms ReferenceTerms(const CSharedState& s, std::uint32_t p);

// Average sum square error of the network arrays; with m_pWeights, sum_p w (y - t)^2 over the
// sum of the weights, patterns of weight 0 skipped.
double ReferenceError(const CSharedState& s);

}  // namespace quorvane
