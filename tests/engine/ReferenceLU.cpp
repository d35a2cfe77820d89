/*
 * Inverts a matrix by factoring it once into L and U, which share its storage, then solving for
 * one unit column at a time. The solves need the pivot list of that same factorization.
 */
#include "ReferenceLU.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace quorvane {

void ReferenceDecomposition(std::vector<double>& a, std::size_t n, std::vector<std::size_t>& perm) {
  auto A = [&](std::size_t i, std::size_t k) -> double& { return a.at(i * n + k); };
  std::vector<double> scale(n);
  for (std::size_t i = 0; i < n; ++i) {
    double big = 0.0;
    for (std::size_t k = 0; k < n; ++k) big = std::fabs(A(i, k)) > big ? std::fabs(A(i, k)) : big;
    // A row of only NaN also ends here, since no comparison with NaN raises big.
    if (big == 0.0) throw std::runtime_error("zero row");
    scale[i] = 1.0 / big;
  }
  perm.assign(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pivot = k;
    double big = 0.0;
    for (std::size_t i = k; i < n; ++i) {
      // Scaling compares entries relative to their rows: in {1, 1000} the 1 counts as 0.001 and
      // loses to the 0.5 of {0.5, 0.5}, which counts as 1.
      if (scale[i] * std::fabs(A(i, k)) > big) {
        big = scale[i] * std::fabs(A(i, k));
        pivot = i;
      }
    }
    if (pivot != k) {
      for (std::size_t j = 0; j < n; ++j) std::swap(A(pivot, j), A(k, j));
      // Only the displaced row's scale is still needed; scale[k] is not read after step k.
      scale[pivot] = scale[k];
    }
    // Holds the exchange made at step k, not a finished permutation, so exchanges must be replayed
    // in order.
    perm[k] = pivot;
    if (A(k, k) == 0.0) A(k, k) = 1e-40;
    for (std::size_t i = k + 1; i < n; ++i) {
      A(i, k) = A(i, k) / A(k, k);
      for (std::size_t j = k + 1; j < n; ++j) A(i, j) = A(i, j) - A(i, k) * A(k, j);
    }
  }
}

std::vector<double> ReferenceInverse(std::vector<double> a, std::size_t n,
                                     std::vector<std::size_t>& perm) {
  ReferenceDecomposition(a, n, perm);
  auto A = [&](std::size_t i, std::size_t k) -> double& { return a.at(i * n + k); };
  std::vector<double> inverse(n * n);
  for (std::size_t column = 0; column < n; ++column) {
    std::vector<double> x(n, 0.0);
    x[column] = 1.0;
    bool nonZeroSeen = false;
    std::size_t first = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // Replays exchange i during the substitution: row perm[i] supplies the value, and the unused
      // x[i] moves into its place.
      double s = x[perm[i]];
      x[perm[i]] = x[i];
      if (nonZeroSeen) {
        for (std::size_t j = first; j < i; ++j) s = s - A(i, j) * x[j];
      } else if (s != 0.0) {
        nonZeroSeen = true;
        first = i;
      }
      x[i] = s;
    }
    for (std::size_t i = n; i-- > 0;) {
      double s = x[i];
      for (std::size_t j = i + 1; j < n; ++j) s = s - A(i, j) * x[j];
      x[i] = s / A(i, i);
    }
    for (std::size_t i = 0; i < n; ++i) inverse[i * n + column] = x[i];
  }
  return inverse;
}

}  // namespace quorvane
