#include "engine/training/SecondOrderStep.h"

#include <cmath>
#include <cstring>

#include "engine/kernels/LUSolve.h"
#include "engine/kernels/ParallelCopy.h"
#include "engine/training/StateOperations.h"
#include "engine/training/WeightDecay.h"

namespace quorvane {

namespace {
constexpr int kMaxAttempts = 6;
// mu's ceiling, past which neither a rejected step nor a singular matrix raises it.
constexpr double kMaxMu = 1e20;
// Rises of mu for one singular matrix: a diagonal that mu cancels exactly is regular after the
// first, a row that is no number after none, and each costs an M x M decomposition.
constexpr int kSingularRetries = 4;
}  // namespace

void CSecondOrderStep::Prepare(CSharedState& s) {
  m_dMu = 0.01;
  RequireMatrixMemory(m_memoryRoom, s, m_savedHessian);
  std::size_t count = 0;
  RequireMemory(COwnedArray::Product(s.m_nParams, s.m_nParams, count) &&
                m_savedHessian.Allocate(count));
}

void CSecondOrderStep::ResumeState(const std::vector<double>& saved) {
  if (saved.size() == 1) m_dMu = saved[0];
}

void CSecondOrderStep::Iterate(CSharedState& s, CDoubleArray& history, std::size_t k) {
  RequireMemory(m_build(s));
  const bool decays = m_dWeightDecay != 0.0;
  if (decays) {
    AddDecayToGradient(s, m_dWeightDecay);
    AddDecayToQuasiHessian(s, m_dWeightDecay);
  }
  // With decay a step is taken when it lowers what the step minimises, not the error alone.
  const double before = decays ? history[k - 1] + DecayPenalty(s, m_dWeightDecay) : 0.0;
  const std::size_t m = s.m_nParams;
  std::memcpy(s.m_pParamsSaved.Data(), s.m_pParams.Data(), m * sizeof(double));
  ParallelCopy(s.m_pHessian.Data(), m * m, m_savedHessian.Data());
  for (int attempt = 1;; ++attempt) {
    RequireMemory(DampedStep(s));
    UnpackParams(s);
    const double error = m_evaluate(s);
    history[k] = error;
    const bool lower =
        decays ? error + DecayPenalty(s, m_dWeightDecay) < before : error < history[k - 1];
    if (lower) {
      if (m_dMu > 1e-20) m_dMu *= 0.1;
      return;
    }
    if (m_dMu < kMaxMu) m_dMu *= 10.0;
    if (attempt >= kMaxAttempts) {
      // Recovering, a step whose every damping left no finite error cannot go on either: the
      // trial ends as the iteration began, as on a matrix that stays singular.
      if (m_bRecoverSingular && !std::isfinite(error)) {
        PutBackIterationStart(s);
        throw CSingularMatrixError();
      }
      return;
    }
  }
}

bool CSecondOrderStep::DampedStep(CSharedState& s) {
  for (int retry = 0;; ++retry) {
    try {
      return ComputeDampedStep(s, m_savedHessian, m_dMu);
    } catch (const CSingularMatrixError&) {
      if (!m_bRecoverSingular) throw;
      if (retry == kSingularRetries || m_dMu >= kMaxMu) {
        // A rejected attempt may have unpacked its vector: the trial ends as the iteration began.
        PutBackIterationStart(s);
        throw;
      }
      m_dMu *= 10.0;
    }
  }
}

void CSecondOrderStep::PutBackIterationStart(CSharedState& s) {
  std::memcpy(s.m_pParams.Data(), s.m_pParamsSaved.Data(), s.m_nParams * sizeof(double));
  UnpackParams(s);
}

}  // namespace quorvane
