/*
 * Turns the shared state into the arguments the kernels take: its data set, its current or initial
 * network and its work arrays. PackParams sets m_nParams and makes the vectors, so it comes before
 * the builders, the inversion and the damped step, which read them. A step changes only the packed
 * vector; UnpackParams has to carry it into the network arrays before an error is computed from
 * them.
 */
#include "engine/training/StateOperations.h"

#include <utility>

#include "engine/kernels/Evaluation.h"
#include "engine/kernels/ParamVector.h"
#include "engine/kernels/Preconditions.h"
#include "engine/kernels/QuasiHessian.h"
#include "engine/training/Algorithms.h"

namespace quorvane {

namespace {

template <class Network, class State>
Network NetworkArrays(State& s, bool initial) {
  auto& inWeights = initial ? s.m_pInWeightsInit : s.m_pInWeights;
  auto& outWeights = initial ? s.m_pOutWeightsInit : s.m_pOutWeights;
  auto& widths = initial ? s.m_pWidthsInit : s.m_pWidths;
  auto& centers = initial ? s.m_pCentersInit : s.m_pCenters;
  return {s.m_nUnits,           s.m_nInputs,      s.m_nOutputs,     ValuesOf(inWeights),
          ValuesOf(outWeights), ValuesOf(widths), ValuesOf(centers)};
}

// PackParams and UnpackParams both ask this, so m_nAlgorithm must not change between them: the
// vector would be read back with another set of weights than it was packed with.
bool WithInWeights(const CSharedState& s) { return AlgorithmAt(s.m_nAlgorithm).trainsInputWeights; }

CBuildInputs BuildInputsOf(const CSharedState& s) {
  Require(s.m_nOutputs == 1, "the Jacobian rows are laid out for one output");
  return {DataOf(s), NetworkOf(s), s.m_nParams, &s.m_bCancelKernels};
}

CWorkArrays WorkArraysOf(CSharedState& s) { return {s.m_pGradient, s.m_pHessian, s.m_pHessianInv}; }

}  // namespace

CDataView DataOf(const CSharedState& s) {
  return {s.m_nPatterns, s.m_nInputs, ValuesOf(s.m_pInputs), ValuesOf(s.m_pTargets),
          ValuesOf(s.m_pWeights)};
}

CNetworkView NetworkOf(const CSharedState& s) { return NetworkArrays<CNetworkView>(s, false); }
CNetworkRef NetworkOf(CSharedState& s) { return NetworkArrays<CNetworkRef>(s, false); }
CNetworkView InitialNetworkOf(const CSharedState& s) {
  return NetworkArrays<CNetworkView>(s, true);
}

double ComputeError(CSharedState& s) {
  // as_const picks the NetworkOf overload that gives a read-only CNetworkView; the empty braces
  // stand where ComputeOutputsAndError passes m_pOutputs, so no outputs are stored.
  return ComputeRunError(DataOf(s), NetworkOf(std::as_const(s)), {}, &s.m_bCancelKernels);
}

double ComputeOutputsAndError(CSharedState& s) {
  return ComputeRunError(DataOf(s), NetworkOf(std::as_const(s)), ValuesOf(s.m_pOutputs),
                         &s.m_bCancelKernels);
}

double NetworkOutput(const CSharedState& s, const double* inputs) {
  // The CNetworkView argument selects the kernel's function of the same name, so this does not
  // call itself.
  return NetworkOutput(NetworkOf(s), inputs);
}

double NetworkOutput2D(const CSharedState& s, double x, double y) {
  return NetworkOutput2D(NetworkOf(s), x, y);
}

bool PackParams(CSharedState& s) {
  // Released first, so that it is null too when packing fails below.
  s.m_pParamsSaved.Release();
  if (!PackParams(NetworkOf(std::as_const(s)), WithInWeights(s), {s.m_nParams, s.m_pParams}))
    return false;
  // Only allocated here: CSecondOrderStep::Iterate copies the start vector into it in every
  // iteration.
  if (s.m_pParamsSaved.Allocate(s.m_nParams)) return true;
  // Undoes the packing that succeeded, so that false leaves the same state whichever allocation
  // failed.
  s.m_pParams.Release();
  s.m_nParams = 0;
  return false;
}

void UnpackParams(CSharedState& s) {
  // The span below takes its length from m_nParams, not from the array, so the two have to agree
  // first.
  RequireSize(s.m_pParams, s.m_nParams, 1, "m_pParams");
  UnpackParams(std::span<const double>(s.m_pParams.Data(), s.m_nParams), WithInWeights(s),
               NetworkOf(s));
}

bool BuildQuasiHessian(CSharedState& s) {
  return BuildQuasiHessian(BuildInputsOf(s), WorkArraysOf(s));
}
bool BuildQuasiHessianImproved(CSharedState& s) {
  return BuildQuasiHessianImproved(BuildInputsOf(s), WorkArraysOf(s));
}
bool BuildGradient(CSharedState& s) { return BuildGradient(BuildInputsOf(s), s.m_pGradient); }
bool BuildGradientImproved(CSharedState& s) {
  return BuildGradientImproved(BuildInputsOf(s), s.m_pGradient);
}

bool InvertHessian(CSharedState& s) {
  return InvertHessian(s.m_nParams, ValuesOf(s.m_pHessian), ValuesOf(s.m_pHessianInv),
                       &s.m_bCancelKernels);
}

CDampedStepArrays DampedStepArraysOf(CSharedState& s, const COwnedArray& savedHessian) {
  return {ValuesOf(savedHessian), ValuesOf(s.m_pGradient),   ValuesOf(s.m_pParamsSaved),
          ValuesOf(s.m_pHessian), ValuesOf(s.m_pHessianInv), ValuesOf(s.m_pParams)};
}

// savedHessian is only read, so a rejected step can be repeated from the same matrix and start
// vector with another mu, say 0.1 after 0.01.
bool ComputeDampedStep(CSharedState& s, const COwnedArray& savedHessian, double mu) {
  return ComputeDampedStep(s.m_nParams, DampedStepArraysOf(s, savedHessian), mu,
                           &s.m_bCancelKernels);
}

}  // namespace quorvane
