#pragma once
// Pattern-by-pattern accumulation of the gradient g(i) += e j(i) and the quasi-Hessian
// Q(i, k) += j(i) j(k) from each pattern's Jacobian row (e = t - y), so the Jacobian is never
// stored. Q is accumulated on and above the diagonal and mirrored at the end, which equals the
// full-square sum bit for bit because j(i) j(k) == j(k) j(i). Callers guarantee one output and
// that M is the length of the packed vector for a layout matching the builder.

#include <cstdint>

#include "engine/Cancellation.h"
#include "engine/Views.h"
#include "model/OwnedArray.h"

namespace quorvane {

// What every builder reads: the data set, the network, M and the flag that cancels it.
struct CBuildInputs {
  CDataView data;
  CNetworkView network;
  std::uint32_t params = 0;  // M
  CCancelFlag cancel = nullptr;
};

// The builders size the gradient and, for the quasi-Hessian builders, both M x M matrices to
// M (M x M) zeroed values, keeping blocks that have that size already, then accumulate over
// all patterns in order. They return false when an array
// cannot be allocated (or M x M does not fit): the arrays not yet allocated are then null and
// the result must not be used. They throw CTrainingCancelled once the cancel flag is set.

// Without input weights: the Second Order Gradient Method and the Error Correction Algorithm.
bool BuildQuasiHessian(const CBuildInputs& in, CWorkArrays work);
// With input weights: the Improved Second Order Method.
bool BuildQuasiHessianImproved(const CBuildInputs& in, CWorkArrays work);
// Gradient only, without input weights: the First Order Gradient Method.
bool BuildGradient(const CBuildInputs& in, COwnedArray& gradient);
// Gradient only, with input weights: the Improved First Order Method.
bool BuildGradientImproved(const CBuildInputs& in, COwnedArray& gradient);

}  // namespace quorvane
