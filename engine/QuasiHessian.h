#pragma once
// Pattern-by-pattern accumulation of the gradient g(i) += e j(i) and the quasi-Hessian
// Q(i, k) += j(i) j(k) from each pattern's Jacobian row (e = t - y), so the Jacobian is never
// stored. Q is accumulated on and above the diagonal and mirrored at the end, which equals the
// full-square sum bit for bit because j(i) j(k) == j(k) j(i). Callers guarantee one output and
// that M is the length of the packed vector for a layout matching the builder.

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The builders reallocate (zeroed) the gradient and, for the quasi-Hessian builders, both
// M x M matrices, then accumulate over all patterns in order. They return false when an array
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
// The two quasi-Hessian builders hand their work to the kernel peers while some are set
// (engine/KernelPeers.h); the gradient builders always run here.

// The columns [firstColumn, lastColumn) of Q on and above the diagonal: each element summed
// over all patterns in order, as the whole build sums it. firstColumn is a multiple of
// kTileColumns and lastColumn one too or M; an empty range builds no element of Q.
struct CQuasiHessianPart {
  std::size_t firstColumn = 0;
  std::size_t lastColumn = 0;
  bool gradient = false;  // the whole gradient too
};

// Builds one part: allocates (zeroed) the arrays as the builders do and fills the part's
// elements of Q, whose other elements are left zero or partial (those below the diagonal) and
// must not be used, and the gradient when asked. The whole matrix is mirrored, a part is not:
// with every part's upper elements in one matrix, MirrorQuasiHessian completes it.
bool BuildQuasiHessianPart(const CBuildInputs& in, bool withInWeights, CWorkArrays work,
                           const CQuasiHessianPart& part);
// parts + 1 column bounds that split Q's upper triangle into parts of about equal elements.
std::vector<std::size_t> QuasiHessianColumnBounds(std::size_t M, std::size_t parts);
// Q(i, k) = Q(k, i) for every i > k.
void MirrorQuasiHessian(std::size_t M, double* Q);

}  // namespace quorvane
