#pragma once
// Plain Jacobian rows and the full-square accumulation of g and Q, written from the formulas:
// the reference for the fast row builder and the triangle-and-mirror quasi-Hessian builders.

#include <cstdint>
#include <vector>

#include "model/SharedState.h"

namespace quorvane {

// Jacobian row of pattern p (without or with the input-weight block); e receives t(p) - y(p).
std::vector<double> ReferenceRow(const CSharedState& s, std::uint32_t p, bool withInWeights,
                                 double& e);

// g and the whole square of Q (both triangles) summed over all patterns. With m_pWeights each
// pattern's terms are g(i) += (w e) j(i) and Q(i, k) += (w j(min(i, k))) j(max(i, k)), the
// patterns of weight 0 skipped.
void ReferenceQuasiHessian(const CSharedState& s, bool withInWeights, std::vector<double>& g,
                           std::vector<double>& Q);

}  // namespace quorvane
