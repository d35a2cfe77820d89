#pragma once
// Forward pass of a Gaussian RBF network with one output. Unit h answers
// exp(-sum_n (v(h,n) x(n) - c(h,n))^2 / sigma(h)); the output is the bias plus the weighted
// activations in unit order. The error is the mean over patterns of (y - t)^2, not halved, or
// with weights the weighted mean (Views.h).
// Callers guarantee the data set and network views match P, N and H (a mismatch stops the
// program); no parameter is bounded, so a zero width gives inf or NaN as IEEE arithmetic does.

#include <span>

#include "engine/kernels/Cancellation.h"
#include "engine/kernels/Views.h"

namespace quorvane {

// Average sum square error E = sum_p (y(p) - t(p))^2 / P. With P = 0 the quotient 0 / 0 is NaN.
// With weights E = sum_p w(p) (y(p) - t(p))^2 / sum_p w(p); a pattern of weight 0 adds nothing,
// even where its output is no number, so it counts as if it were not in the data set.
double ComputeError(const CDataView& data, const CNetworkView& network);

// What the error divides by: P without weights, else the weights' sum in pattern order (P
// exactly when every weight is 1).
double PatternWeightSum(const CDataView& data);

// ComputeError that also stores each y(p) in outputs, which must hold at least P values.
double ComputeOutputsAndError(const CDataView& data, const CNetworkView& network,
                              std::span<double> outputs);

// ComputeError (outputs empty) or ComputeOutputsAndError of a training run: while kernel peers
// are set (KernelPeers.h) and the data set has no weights, they give the outputs, and the
// squares are summed here in pattern order; the same bits either way. A lost peer ends it with
// CTrainingFailure, the cancel flag with CTrainingCancelled, as for the builders.
double ComputeRunError(const CDataView& data, const CNetworkView& network,
                       std::span<double> outputs, CCancelFlag cancel);

// Each y(p) of the data set into outputs (P values), on the engine's threads, no error.
void ComputeOutputs(const CDataView& data, const CNetworkView& network, std::span<double> outputs);

// Network output for one pattern of N inputs.
double NetworkOutput(const CNetworkView& network, const double* inputs);

// Network output at the two-input point (x, y), using inputs 0 and 1 of each unit (N >= 2).
double NetworkOutput2D(const CNetworkView& network, double x, double y);

}  // namespace quorvane
