#include "engine/training/SecondOrderStep.h"

#include <algorithm>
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
  // Attempts side by side only where their work fits beside the iteration's matrices.
  const std::size_t width = CParallelAttempts::WidthFor(s.m_nParams);
  const bool fits =
      width > 1 && MatrixMemoryFits(m_memoryRoom, s, m_savedHessian,
                                    CParallelAttempts::ExtraDoubles(s.m_nParams, width),
                                    m_attempts.HeldDoubles());
  if (!fits || !m_attempts.Reserve(s.m_nParams, width)) m_attempts.Release();
  m_recentAttempts.fill(kMaxAttempts);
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
  // Attempts [ahead, ahead + computed) wait in m_attempts, computed together from the mu
  // each would have after the rejections before it: as many as the last iterations took at
  // most, so that steps that mostly take one attempt share its kernels instead.
  const int most = *std::max_element(m_recentAttempts.begin(), m_recentAttempts.end());
  const int width = std::min(static_cast<int>(m_attempts.Width()), most);
  int ahead = 1, computed = 0;
  bool together = width > 1;
  auto ended = [&](int attempts) {
    m_recentAttempts[m_nextRecent] = attempts;
    m_nextRecent = (m_nextRecent + 1) % m_recentAttempts.size();
  };
  for (int attempt = 1;; ++attempt) {
    if (together && attempt == ahead + computed) {
      ahead = attempt;
      computed = std::min(width, kMaxAttempts - attempt + 1);
      double mus[kMaxAttempts];
      mus[0] = m_dMu;
      for (int i = 1; i < computed; ++i)
        mus[i] = mus[i - 1] < kMaxMu ? mus[i - 1] * 10.0 : mus[i - 1];
      m_attempts.Compute(m, DampedStepArraysOf(s, m_savedHessian), {mus, std::size_t(computed)},
                         &s.m_bCancelKernels);
    }
    const std::size_t slot = std::size_t(attempt - ahead);
    if (together && m_attempts.Ready(slot)) {
      if (slot > 0) std::copy_n(m_attempts.Params(slot).data(), m, s.m_pParams.Data());
    } else {
      // A singular matrix or no memory: this attempt and the rest one after the other, as
      // they would have gone without the others.
      together = false;
      RequireMemory(DampedStep(s));
    }
    UnpackParams(s);
    const double error = m_evaluate(s);
    history[k] = error;
    const bool lower =
        decays ? error + DecayPenalty(s, m_dWeightDecay) < before : error < history[k - 1];
    if (lower) {
      if (m_dMu > 1e-20) m_dMu *= 0.1;
      return ended(attempt);
    }
    if (m_dMu < kMaxMu) m_dMu *= 10.0;
    if (attempt >= kMaxAttempts) {
      ended(attempt);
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
