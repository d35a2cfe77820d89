#pragma once
// Forward pass of the Gaussian RBF network held in the shared state. Unit h answers
// exp(-sum_n (v(h,n) x(n) - c(h,n))^2 / sigma(h)); the output is the bias plus the weighted
// activations in unit order. The error is the mean over patterns of (y - t)^2, not halved.
// Callers guarantee the data set and network arrays match P, N and H (a mismatch stops the
// program); no parameter is bounded, so a zero width gives inf or NaN as IEEE arithmetic does.

#include "model/SharedState.h"

// Average sum square error E = sum_p (y(p) - t(p))^2 / P of the network arrays (not of the
// packed vector: unpack first). With P = 0 the quotient 0 / 0 is NaN.
double ComputeError(const CSharedState& s);

// ComputeError that also stores each y(p) in m_pOutputs, which must hold at least P values.
double ComputeOutputsAndError(CSharedState& s);

// Network output for one pattern of N inputs (N = m_nInputs).
double NetworkOutput(const CSharedState& s, const double* inputs);

// Network output at the two-input point (x, y), using inputs 0 and 1 of each unit (N >= 2).
double NetworkOutput2D(const CSharedState& s, double x, double y);
