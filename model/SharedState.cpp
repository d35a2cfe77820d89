/*
 * Frees the shared state's arrays together and makes the build fail where its atomics would need a
 * lock.
 */
#include "model/SharedState.h"

namespace quorvane {

static_assert(std::atomic<double>::is_always_lock_free, "the worker rereads doubles lock-free");
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

// The counts, such as m_nPatterns and m_nUnits, keep their values.
void CSharedState::ReleaseArrays() {
  for (COwnedArray* array :
       {&m_pInputs, &m_pTargets, &m_pWeights, &m_pInWeights, &m_pOutWeights, &m_pWidths,
        &m_pCenters, &m_pInWeightsInit, &m_pOutWeightsInit, &m_pWidthsInit, &m_pCentersInit,
        &m_pOutputs, &m_pGradient, &m_pHessian, &m_pHessianInv, &m_pParams, &m_pParamsSaved})
    array->Release();
}

}  // namespace quorvane
