#pragma once
// Weight decay: A times the sum of the squared output weights of the units (the bias is not
// decayed) added to the average sum square error that the steps minimise. The builders
// accumulate half the summed square error, P / 2 times the average, so the decay enters them
// scaled alike: A P w on the gradient and A P on the quasi-Hessian's diagonal (with weights, P
// is the sum of the weights), at the output
// weights' positions of the packed vector (engine/ParamVector.h). Callers skip these for A = 0,
// so a run without decay keeps its bits.

#include "model/SharedState.h"

namespace quorvane {

// A times the sum of the squares of the network arrays' unit output weights.
double DecayPenalty(const CSharedState& s, double decay);
// Adds the decay's terms to m_pGradient, from the packed vector m_pParams.
void AddDecayToGradient(CSharedState& s, double decay);
// Adds the decay's terms to the diagonal of the M x M m_pHessian.
void AddDecayToQuasiHessian(CSharedState& s, double decay);

}  // namespace quorvane
