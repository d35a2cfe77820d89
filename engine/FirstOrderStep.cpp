/*
 * Performs a gradient step with momentum on the packed parameters, then unpacks them and records
 * the error. Prepare must run first, because Iterate reads the previous changes.
 */
#include "engine/FirstOrderStep.h"

#include <algorithm>

#include "engine/Evaluation.h"
#include "engine/ParamVector.h"

void CFirstOrderStep::Prepare(CSharedState& s) {
  // Zero changes leave the first step without momentum.
  std::fill(s.m_pParamsSaved.Data(), s.m_pParamsSaved.Data() + s.m_pParamsSaved.Size(), 0.0);
}

void CFirstOrderStep::Iterate(CSharedState& s, CDoubleArray& history, std::size_t k) {
  RequireMemory(m_build(s));
  const double eta = s.m_dLearningConst;
  const double alpha = s.m_dMomentum;
  double* params = s.m_pParams.Data();
  double* changes = s.m_pParamsSaved.Data();
  const double* gradient = s.m_pGradient.Data();
  for (std::size_t i = 0; i < s.m_nParams; ++i) {
    const double old = params[i];
    // With old = 1, g = 2, eta = 0.1, alpha = 0.5 and a previous change of 0.4, this gives 1 - 0.1
    // + 0.2 = 1.1.
    params[i] = old - (1 - alpha) * gradient[i] * eta + changes[i] * alpha;
    changes[i] = params[i] - old;
  }
  // ComputeError reads the network arrays, not the packed vector.
  UnpackParams(s);
  history[k] = ComputeError(s);
}
