/*
 * Takes gradient descent steps on the packed parameter vector, optionally blending in each
 * parameter's last change as momentum. Prepare sizes the list of changes, so it comes before
 * ResumeState and Iterate.
 */
#include "engine/training/FirstOrderStep.h"

#include <algorithm>

#include "engine/training/Algorithms.h"
#include "engine/training/StateOperations.h"
#include "engine/training/WeightDecay.h"

namespace quorvane {

void CFirstOrderStep::Prepare(CSharedState& s) {
  RequireWorkMemory(m_memoryRoom, s);
  RequireMemory(m_changes.Allocate(s.m_nParams));
  m_withMomentum = AlgorithmAt(s.m_nAlgorithm).usesMomentum;
}

std::vector<double> CFirstOrderStep::SavedState() const {
  if (m_changes.IsNull()) return {};
  return std::vector<double>(m_changes.Data(), m_changes.Data() + m_changes.Size());
}

void CFirstOrderStep::ResumeState(const std::vector<double>& saved) {
  // A saved list of another length is ignored, leaving the changes as they are.
  if (saved.size() != m_changes.Size()) return;
  std::copy(saved.begin(), saved.end(), m_changes.Data());
}

double CFirstOrderStep::Evaluate(CSharedState& s) { return ComputeError(s); }

void CFirstOrderStep::Iterate(CSharedState& s, CDoubleArray& history, std::size_t k) {
  RequireMemory(m_build(s));
  // Added after the build and before the update, so the decay also enters the stored changes.
  if (m_dWeightDecay != 0.0) AddDecayToGradient(s, m_dWeightDecay);
  const double eta = s.m_dLearningConst;
  const double alpha = m_withMomentum ? s.m_dMomentum : 0.0;
  double* params = s.m_pParams.Data();
  double* changes = m_changes.Data();
  const double* gradient = s.m_pGradient.Data();
  for (std::size_t i = 0; i < s.m_nParams; ++i) {
    const double old = params[i];
    // With old 1, gradient 2, eta 0.1, alpha 0.5 and last change -0.2, this gives 1 - 0.1 - 0.1 =
    // 0.8.
    params[i] = old - (1 - alpha) * gradient[i] * eta + changes[i] * alpha;
    changes[i] = params[i] - old;
  }
  // The error is computed from the network arrays, so the new vector must be unpacked first.
  UnpackParams(s);
  history[k] = ComputeError(s);
}

}  // namespace quorvane
