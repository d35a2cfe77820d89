#pragma once
// The damped second-order step: Q + mu I is inverted through one LU decomposition and the
// substitution of every unit column, and the step is taken from the vector saved at the start of
// the iteration: p(i) = saved(i) - sum_k Inv(i, k) g(k). Matrices are M x M, row-major.

#include <cstddef>
#include <span>

#include "engine/kernels/Cancellation.h"
#include "engine/kernels/Views.h"

namespace quorvane {

// Decomposes the M x M `hessian` in place (it then holds the LU factors) and writes the inverse
// into `inverse`. Returns false when the scratch lists cannot be allocated; throws
// CSingularMatrixError for a zero row and CTrainingCancelled once `cancel` is set.
bool InvertHessian(std::size_t M, std::span<double> hessian, std::span<double> inverse,
                   CCancelFlag cancel);

// The arrays of one damped step; every one holds M or M x M values.
struct CDampedStepArrays {
  std::span<const double> savedHessian;  // the undamped quasi-Hessian of the iteration
  std::span<const double> gradient;
  std::span<const double> savedParams;  // the vector at the start of the iteration
  std::span<double> hessian;            // work: Q + mu I, then its LU factors
  std::span<double> inverse;            // work: the inverse of Q + mu I
  std::span<double> params;             // the step's vector
};

// Copies the saved quasi-Hessian into the work matrix, adds mu on the diagonal, inverts it and
// writes the step into `params` (not into the network arrays: unpack before evaluating).
// Returns false and throws as InvertHessian does.
bool ComputeDampedStep(std::size_t M, const CDampedStepArrays& arrays, double mu,
                       CCancelFlag cancel);

// The pieces of ComputeDampedStep, for callers that share them out otherwise: the saved matrix
// with mu added on its diagonal into `hessian`, and the step from the inverse (inverse,
// gradient and saved vector) into `params`.
void DampMatrix(std::size_t M, std::span<const double> savedHessian, double mu,
                std::span<double> hessian);
void StepFromInverse(std::size_t M, const CDampedStepArrays& arrays);

}  // namespace quorvane
