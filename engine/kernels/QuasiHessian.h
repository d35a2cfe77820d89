#pragma once
// Pattern-by-pattern accumulation of the gradient g(i) += e j(i) and the quasi-Hessian
// Q(i, k) += j(i) j(k) from each pattern's Jacobian row (e = t - y), so the Jacobian is never
// stored. With weights (Views.h) g(i) += (w e) j(i) and, for i <= k, Q(i, k) += (w j(i)) j(k):
// weights of 1 give the unweighted bits, a pattern of weight 0 adds nothing. Q is accumulated on
// and above the diagonal and mirrored at the end, which equals the full-square sum bit for bit
// because j(i) j(k) == j(k) j(i). Callers guarantee one output and that M is the length of the
// packed vector for a layout matching the builder.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/kernels/Cancellation.h"
#include "engine/kernels/JacobianRow.h"
#include "engine/kernels/Views.h"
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
// The two quasi-Hessian builders hand their work to the kernel peers while some are set
// (engine/KernelPeers.h), unless the data set has weights; the gradient builders always run
// here.

// The doubles a build over M positions takes on its calling thread beside the arrays it fills
// (up to three blocks of 256 Jacobian rows, more where M is small, and a row for each engine
// thread, whatever the number of patterns), and what the calling thread holds of them now,
// which its next build reuses.
std::size_t BuildWorkDoubles(std::size_t M);
std::size_t HeldBuildWorkDoubles();

// One piece of a quasi-Hessian build: Q's row tiles [firstRow, lastRow) of 4 rows against its
// column panels [firstPanel, lastPanel) of 8 columns (the tile kernel's), the tiles that
// reach the diagonal or lie above it; the pieces of Q's first rows also take their panels'
// gradient entries. Each element a piece covers is summed over all patterns in order, so a piece
// has the whole build's bits wherever it is built.
struct CQuasiHessianPiece {
  std::size_t firstRow;
  std::size_t lastRow;
  std::size_t firstPanel;
  std::size_t lastPanel;
  bool gradient;  // takes its panels' gradient entries
};

// The pieces covering the gradient and Q on and above the diagonal once each for M positions,
// in the order the builders share them among threads; only the gradient's pieces without Q.
std::vector<CQuasiHessianPiece> QuasiHessianPieces(std::size_t M, bool withHessian);

// Builds only `pieces` (some of QuasiHessianPieces(M, true)) into work, sized and zeroed as the
// builders do, without or with input weights: the gradient entries and the elements of Q on or
// above the diagonal that they cover get the whole build's bits, the rest stays zero, and Q is
// not mirrored (below the diagonal, tiles on it hold sums the mirror overwrites). A process of
// a distributed build builds its pieces; gathered into one array, MirrorQuasiHessian finishes.
bool BuildQuasiHessianPieces(const CBuildInputs& in, bool withInWeights,
                             std::span<const CQuasiHessianPiece> pieces, CWorkArrays work);

// A build of some pieces over only the Jacobian columns they use: the 8-position panels their
// rows and columns touch, laid one after the other as the `params` positions of a smaller
// vector (each panel keeps its place in the tiles, so the tiles' sums are the same), and the
// pieces in its positions. PieceValues of the smaller build gives those of the whole one.
struct CCompactBuild {
  std::size_t params = 0;
  std::vector<CPositionRange> ranges;      // the positions kept, of the whole vector
  std::vector<CQuasiHessianPiece> pieces;  // in the kept positions
  bool gradient = false;                   // a piece takes gradient entries, which need errors
};
CCompactBuild CompactBuildOf(std::span<const CQuasiHessianPiece> pieces, std::size_t M);

// BuildQuasiHessianPieces of the compact build's pieces into work sized to its params, forming
// only its positions of each row; the patterns' errors e(p) = t(p) - y(p) come from `errors`
// (P values of an evaluation of this network), which may be null when no piece takes gradient
// entries.
bool BuildCompactPieces(const CBuildInputs& in, bool withInWeights, const CCompactBuild& build,
                        const double* errors, CWorkArrays work);

// Sizes and zeroes the gradient and both matrices for M positions as the builders do; false
// when they cannot be held.
bool SizeQuasiHessianArrays(std::size_t M, CWorkArrays work);

// Copies Q's upper triangle onto its lower one, as the builders end.
void MirrorQuasiHessian(std::size_t M, double* Q);

}  // namespace quorvane
