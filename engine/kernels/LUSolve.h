#pragma once
// LU decomposition with implicit row scaling and partial pivoting, and the substitution that
// solves with its factors. Row-scaled partial pivoting, first of equal candidates wins; a zero
// pivot becomes 1e-40 and is not an error; only a row without any non-zero entry (NaN counts as
// zero) raises CSingularMatrixError, before anything is changed. Matrices are n x n, row-major.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/kernels/Cancellation.h"

namespace quorvane {

// The one error of the decomposition; what() is "Singular matrix in LUdcmp".
class CSingularMatrixError : public std::runtime_error {
 public:
  CSingularMatrixError();
};

// Work, in multiply-adds, below which the inverse's loop runs on the calling thread: it has few,
// long tasks, so sharing pays later than elsewhere (the kernel benchmark: an inverse of order
// 121 is slower on 15 threads than on one, 201 faster).
constexpr double kLUSharedWork = 4e6;

// Doubles of work memory that LUdcmp of order n allocates and keeps on its calling thread: the
// packed multipliers of every panel, near n^2 / 2.
std::size_t LUdcmpWorkDoubles(std::size_t n);
// Doubles of that work memory the calling thread holds now.
std::size_t HeldLUdcmpWorkDoubles();

// Overwrites `a` with the unit lower (below the diagonal) and upper factors of its row-permuted
// self and records the pivot row of each column in perm (n entries). Returns false when the row
// scales cannot be allocated (`a` is then unchanged); throws CSingularMatrixError for a zero row.
bool LUdcmp(double* a, std::size_t n, std::size_t* perm);
// The same, polling `cancel` (when not null) before each panel of columns and throwing
// CTrainingCancelled once it is set; `a` then holds a partial decomposition.
bool LUdcmp(double* a, std::size_t n, std::size_t* perm, CCancelFlag cancel);

// Solves with the factors and permutation of LUdcmp: x = A^-1 b. b is not changed; x and b must
// not overlap.
void LUSolve(const double* a, std::size_t n, const std::size_t* perm, const double* b, double* x);

}  // namespace quorvane
