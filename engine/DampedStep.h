#pragma once
// The damped second-order step: Q + mu I is inverted through one LU decomposition and the
// substitution of every unit column, and the step is taken from the vector saved at the start of
// the iteration: p(i) = saved(i) - sum_k Inv(i, k) g(k). Callers guarantee that m_pHessian,
// m_pHessianInv, m_pGradient, m_pParams and m_pParamsSaved hold M x M or M values.

#include "model/OwnedArray.h"
#include "model/SharedState.h"

// Decomposes m_pHessian in place (it then holds the LU factors) and writes the inverse into
// m_pHessianInv. Returns false when the scratch lists cannot be allocated; throws
// CSingularMatrixError for a zero row.
bool InvertHessian(CSharedState& s);

// Copies savedHessian (the undamped M x M quasi-Hessian) into m_pHessian, adds mu on the
// diagonal, inverts it and writes the step into m_pParams (not into the network arrays: unpack
// before evaluating). Returns false and throws as InvertHessian does.
bool ComputeDampedStep(CSharedState& s, const COwnedArray& savedHessian, double mu);
