#pragma once
// The engine's operations over the shared state, each a thin wrapper that hands a kernel the
// views of the state's data set, network and work arrays. The algorithms and the window call
// these; the kernels themselves never see the state.

#include <cstdint>

#include "engine/kernels/Views.h"
#include "engine/training/DampedStep.h"
#include "model/SharedState.h"

namespace quorvane {

// Views of the state's arrays for its current P, N, O and H; the data set's weights are
// m_pWeights (none while it is null).
CDataView DataOf(const CSharedState& s);
CNetworkView NetworkOf(const CSharedState& s);
CNetworkRef NetworkOf(CSharedState& s);
// The network as it was last initialised.
CNetworkView InitialNetworkOf(const CSharedState& s);

// Average sum square error of the network arrays (not of the packed vector: unpack first), on
// the training thread: the kernel peers take it while some are set (ComputeRunError).
double ComputeError(CSharedState& s);
// ComputeError that also stores each y(p) in m_pOutputs, which must hold at least P values.
double ComputeOutputsAndError(CSharedState& s);
// Network output for one pattern of N inputs, or at the two-input point (x, y).
double NetworkOutput(const CSharedState& s, const double* inputs);
double NetworkOutput2D(const CSharedState& s, double x, double y);

// Packs the network for m_nAlgorithm into m_pParams and sets m_nParams; m_pParamsSaved is
// reallocated with M values for the second-order steps to keep their start vector in. False
// when M does not fit or a vector cannot be allocated: both are then null and m_nParams is 0.
bool PackParams(CSharedState& s);
// Copies m_pParams back into the network arrays, input weights only for the algorithms that
// train them.
void UnpackParams(CSharedState& s);

// The four builders over the state's arrays, m_nParams and its cancel flag (see QuasiHessian.h).
bool BuildQuasiHessian(CSharedState& s);
bool BuildQuasiHessianImproved(CSharedState& s);
bool BuildGradient(CSharedState& s);
bool BuildGradientImproved(CSharedState& s);

// Inverts m_pHessian (left holding its LU factors) into m_pHessianInv.
bool InvertHessian(CSharedState& s);
// The arrays of the state's damped step from m_pParamsSaved with savedHessian into m_pParams,
// through m_pHessian and m_pHessianInv.
CDampedStepArrays DampedStepArraysOf(CSharedState& s, const COwnedArray& savedHessian);
// The damped step from m_pParamsSaved with savedHessian + mu I into m_pParams.
bool ComputeDampedStep(CSharedState& s, const COwnedArray& savedHessian, double mu);

}  // namespace quorvane
