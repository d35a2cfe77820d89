#pragma once
// Pattern-by-pattern accumulation of the gradient g(i) += e j(i) and the quasi-Hessian
// Q(i, k) += j(i) j(k) from each pattern's Jacobian row (e = t - y), so the Jacobian is never
// stored. Q is accumulated on and above the diagonal and mirrored at the end, which equals the
// full-square sum bit for bit because j(i) j(k) == j(k) j(i). Callers guarantee one output and
// that m_nParams is the M that PackParams set for a layout matching the builder.

#include "model/SharedState.h"

// The four builders reallocate (zeroed) m_pGradient and, for the quasi-Hessian builders,
// m_pHessian and m_pHessianInv (M x M), then accumulate over all patterns in order. They
// return false when an array cannot be allocated (or M x M does not fit): the arrays not yet
// allocated are then null and the result must not be used.

// Without input weights: the Second Order Gradient Method and the Error Correction Algorithm.
bool BuildQuasiHessian(CSharedState& s);
// With input weights: the Improved Second Order Method.
bool BuildQuasiHessianImproved(CSharedState& s);
// Gradient only, without input weights: the First Order Gradient Method.
bool BuildGradient(CSharedState& s);
// Gradient only, with input weights: the Improved First Order Method.
bool BuildGradientImproved(CSharedState& s);
