#pragma once
// Other processes that share the large kernels of a training run: the error evaluation, the
// quasi-Hessian build and the inverse from the LU factors. While peers are set, the builders,
// ComputeRunError and LUInverse hand them the whole call, and they return exactly the arrays
// the local kernels give (each element computed whole on one process, in the local kernels'
// order). A peer that is lost ends the call with CTrainingFailure; cancelling it throws
// CTrainingCancelled.

#include <cstddef>
#include <span>

#include "engine/kernels/Cancellation.h"
#include "engine/kernels/QuasiHessian.h"
#include "engine/kernels/Views.h"

namespace quorvane {

class CKernelPeers {
 public:
  virtual ~CKernelPeers() = default;
  // BuildQuasiHessian (withInWeights false) or BuildQuasiHessianImproved, same contract.
  virtual bool BuildQuasiHessian(const CBuildInputs& in, bool withInWeights, CWorkArrays work) = 0;
  // ComputeOutputs into `outputs` (P values), same bits.
  virtual void Outputs(const CDataView& data, const CNetworkView& network,
                       std::span<double> outputs, CCancelFlag cancel) = 0;
  // LUInverse, same contract.
  virtual bool Invert(const double* a, std::size_t n, const std::size_t* perm, double* inv,
                      CCancelFlag cancel) = 0;
};

// The peers of the process, or null while the kernels run here alone.
CKernelPeers* KernelPeers();
// Sets them for the calls that start after it (null: none); the caller keeps them alive
// until they are unset, and sets them between runs only.
void SetKernelPeers(CKernelPeers* peers);

}  // namespace quorvane
