#include "engine/training/WeightDecay.h"

#include "engine/kernels/Evaluation.h"
#include "engine/kernels/Preconditions.h"
#include "engine/kernels/Views.h"
#include "engine/training/StateOperations.h"

namespace quorvane {

namespace {

// The unit output weights sit after the bias, at positions 1 to H of the packed vector.
constexpr std::size_t kFirstDecayed = 1;

// The builders' sums weigh each pattern by its weight: P becomes the sum of the weights.
double Scale(const CSharedState& s, double decay) { return decay * PatternWeightSum(DataOf(s)); }

}  // namespace

double DecayPenalty(const CSharedState& s, double decay) {
  Require(s.m_nOutputs == 1, "weight decay is laid out for one output");
  double sum = 0.0;
  for (std::size_t h = kFirstDecayed; h <= s.m_nUnits; ++h) {
    const double w = s.m_pOutWeights[h];
    sum += w * w;
  }
  return decay * sum;
}

void AddDecayToGradient(CSharedState& s, double decay) {
  RequireSize(ValuesOf(s.m_pGradient), s.m_nParams, 1, "m_pGradient");
  Require(s.m_nUnits < s.m_nParams, "the packed vector holds the output weights");
  const double scale = Scale(s, decay);
  for (std::size_t i = kFirstDecayed; i <= s.m_nUnits; ++i)
    s.m_pGradient[i] += scale * s.m_pParams[i];
}

void AddDecayToQuasiHessian(CSharedState& s, double decay) {
  const std::size_t m = s.m_nParams;
  RequireSize(ValuesOf(s.m_pHessian), m, m, "m_pHessian");
  Require(s.m_nUnits < m, "the packed vector holds the output weights");
  const double scale = Scale(s, decay);
  for (std::size_t i = kFirstDecayed; i <= s.m_nUnits; ++i) s.m_pHessian[i * m + i] += scale;
}

}  // namespace quorvane
