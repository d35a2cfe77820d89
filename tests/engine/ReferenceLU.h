#pragma once
// Plain LU inverse written from the algorithm with checked element access: row-scaled partial
// pivoting (first of equal candidates wins, zero pivot 1e-40), then forward substitution from
// the first non-zero of each unit column and back substitution. The reference for LUdcmp,
// LUSolve and InvertHessian.

#include <cstddef>
#include <vector>

namespace quorvane {

// The factors of the n x n row-major matrix `a`, in place; the pivot list is returned in perm.
void ReferenceDecomposition(std::vector<double>& a, std::size_t n, std::vector<std::size_t>& perm);

// Inverse of the n x n row-major matrix `a`; the pivot list is returned in perm.
std::vector<double> ReferenceInverse(std::vector<double> a, std::size_t n,
                                     std::vector<std::size_t>& perm);

}  // namespace quorvane
