#pragma once
// What rank 0 asks the other processes of an MPI run and how they answer: the commands, the
// replies' status, and which share of each kernel a rank computes. Both ends compute the
// shares from the same counts, so they never travel.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cluster/WireFormat.h"
#include "engine/kernels/QuasiHessian.h"
#include "engine/kernels/Views.h"

namespace quorvane {

enum class KernelCommand : std::uint32_t {
  DataSet = 1,            // the counts of the patterns the builds run over
  DataPiece = 6,          // a stretch of their inputs, then targets, after DataSet
  BuildQuasiHessian = 2,  // the network and errors: each rank builds its pieces of Q
  Invert = 3,             // LU factors and permutation: each rank solves its inverse columns
  Evaluate = 7,           // the network: each rank computes the outputs of its patterns
  Cancel = 4,             // the command with this number is no longer wanted
  Quit = 5,               // the run is over
};

enum class KernelReply : std::uint32_t {
  Done = 0,         // followed by the share's values
  OutOfMemory = 1,  // the share, or the data set before it, could not be held
  Cancelled = 2,
  Failed = 3,  // anything else: the command could not be carried out
};

// Values of the data set in one DataPiece: a server never needs more than this beyond the data
// set itself to take it, so one short of memory still answers.
constexpr std::size_t kDataPieceValues = std::size_t{1} << 17;

// The way a large command travels, a binomial tree: rank 0 sends it to ranks 1, 2, 4, ... and
// rank r passes it on to r + 2^k for every power of two 2^k above r before its own work. Each
// rank gets it once, after at most ceil(log2 K) links, and rank 0's link carries that many
// copies, not K - 1. A command up to this size (Open MPI's TCP eager limit: one message, no
// go-ahead) goes straight to every server, its copies costing less than a further link's delay.
constexpr std::size_t kTreeCommandBytes = std::size_t{64} << 10;
// The rank the commands of a rank above 0 come from: itself less its highest bit.
int CommandSource(int rank);
// The ranks a rank passes its commands on to, nearest first.
std::vector<int> CommandRelays(int rank, int ranks);

// Ranks' patterns of an evaluation: equal ranges in pattern order, parts + 1 bounds.
std::vector<std::size_t> PatternBounds(std::size_t patterns, std::size_t parts);

// Ranks' columns of the inverse: equal ranges on the kernel's groups of 32, parts + 1 bounds.
std::vector<std::size_t> InverseColumnBounds(std::size_t n, std::size_t parts);

// The shape of a build: M and the units and inputs its positions belong to.
struct CBuildShape {
  std::size_t params = 0;      // M
  std::uint32_t units = 0;     // H
  std::uint32_t inputs = 0;    // N
  bool withInWeights = false;  // the layout with the input weights' block
};

// The work of building `pieces` a pattern, in products of the tiles: their elements, and
// forming only the positions and units they need of each row.
double PiecesWork(const CBuildShape& shape, std::span<const CQuasiHessianPiece> pieces);

// The pieces of the quasi-Hessian (QuasiHessianPieces(M, true)) that a rank builds: runs of
// about equal elements in the order of the blocks of Q between groups of units, so that a rank
// forms the rows and columns of each Jacobian row of few units only (the groups' count chosen
// for the slowest rank's work: its elements, the positions it forms, and its units'
// exponentials).
std::vector<CQuasiHessianPiece> PiecesOfRank(const CBuildShape& shape, int rank, int ranks);

// The values the pieces computed, as they computed them: every element of their tiles, then
// for the pieces that take them their panels' gradient entries; and back into Q and g.
std::vector<double> PieceValues(std::span<const CQuasiHessianPiece> pieces, std::size_t M,
                                const double* Q, const double* g);
// The count of values PieceValues gives for the pieces.
std::size_t PieceValueCount(std::span<const CQuasiHessianPiece> pieces, std::size_t M);
// False, before anything is written, when `values` is not the count PieceValues gives.
bool PutPieceValues(std::span<const double> values, std::span<const CQuasiHessianPiece> pieces,
                    std::size_t M, double* Q, double* g);

// A network as the commands carry it: its counts, then its four arrays.
void PutNetwork(CWireWriter& writer, const CNetworkView& network);
struct CNetworkCopy {
  std::uint32_t units = 0;
  std::uint32_t inputs = 0;
  std::uint32_t outputs = 0;
  std::vector<double> inWeights, outWeights, widths, centers;
  CNetworkView View() const {
    return {units, inputs, outputs, inWeights, outWeights, widths, centers};
  }
};
// False when the bytes do not hold a network whose arrays match its counts.
bool GetNetwork(CWireReader& reader, CNetworkCopy& network);

// A 64-bit fingerprint of the bytes of a data set, to tell whether the servers hold it.
std::uint64_t Fingerprint(std::span<const double> values, std::uint64_t seed);

}  // namespace quorvane
