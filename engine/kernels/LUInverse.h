#pragma once
// The inverse of a matrix from its LU factors: every unit column solved as LUSolve solves it,
// bit for bit, in groups of 32 or 16 columns of neighbouring starts (the row their 1 lands on
// after the pivots' swaps) that share each pass over the factors: the forward substitution in
// tiles of four rows from the group's first start, the back substitution row by row. Groups are
// shared out between the engine's threads. Factors with a non-finite multiplier are solved
// column by column.

#include <cstddef>
#include <cstdint>

#include "engine/kernels/Cancellation.h"

namespace quorvane {

// The inverse from the factors and permutation of LUdcmp into the n x n row-major inv, column k
// holding the bits that LUSolve gives for the k-th unit vector. Returns false when its scratch
// cannot be allocated.
bool LUInverse(const double* a, std::size_t n, const std::size_t* perm, double* inv);
// The same, polling `cancel` (when not null) before each group of columns and throwing
// CTrainingCancelled once it is set.
bool LUInverse(const double* a, std::size_t n, const std::size_t* perm, double* inv,
               CCancelFlag cancel);
// Both hand the whole inverse to the kernel peers while some are set (engine/KernelPeers.h).

// Columns [begin, end) of the inverse alone (end clipped to n), with the same bits as LUInverse
// gives them; the other columns of inv are not touched. A process of a distributed solve calls
// this for its share of the columns.
bool LUInverseColumns(const double* a, std::size_t n, const std::size_t* perm, std::size_t begin,
                      std::size_t end, double* inv, CCancelFlag cancel);

}  // namespace quorvane
