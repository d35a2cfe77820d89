#pragma once
// The damped second-order iteration shared by the Second Order, Improved Second Order and
// Error Correction algorithms: the quasi-Hessian and gradient once per iteration, then up to
// six steps from the same saved vector with a combination coefficient mu that falls tenfold
// after an accepted step and rises tenfold after a rejected one. The last attempt stays.
// Recovering from singular matrices, a singular Q + mu I raises mu tenfold as a rejected step
// does and is decomposed again, a bounded number of times per attempt.

#include <array>
#include <cstddef>

#include "engine/training/ParallelAttempts.h"
#include "engine/training/TrainingStep.h"
#include "model/OwnedArray.h"

namespace quorvane {

class CSecondOrderStep : public CTrainingStep {
 public:
  using Builder = bool (*)(CSharedState&);
  using Evaluator = double (*)(CSharedState&);

  CSecondOrderStep(Builder build, Evaluator evaluate) : m_build(build), m_evaluate(evaluate) {}

  void Prepare(CSharedState& s) override;
  double Evaluate(CSharedState& s) override { return m_evaluate(s); }
  void Iterate(CSharedState& s, CDoubleArray& history, std::size_t k) override;
  void Finish() override { m_savedHessian.Release(); }
  // mu: the quasi-Hessian and the start vector are made anew in every iteration.
  std::vector<double> SavedState() const override { return {m_dMu}; }
  void ResumeState(const std::vector<double>& saved) override;

  double Mu() const { return m_dMu; }
  // How many attempts the current trial or growth step computes at once (ParallelAttempts.h).
  std::size_t AttemptsAtOnce() const { return m_attempts.Width(); }

 private:
  // The damped step of the current mu into m_pParams, with the recovery's retries.
  bool DampedStep(CSharedState& s);
  // The network the iteration started from, back in the vector and the arrays.
  void PutBackIterationStart(CSharedState& s);

  Builder m_build;
  Evaluator m_evaluate;
  double m_dMu = 0.01;
  COwnedArray m_savedHessian;    // the undamped quasi-Hessian of the current iteration
  CParallelAttempts m_attempts;  // kept from step to step while its size fits
  // The attempts each of the last iterations took, every one counted as six before the first.
  std::array<int, 4> m_recentAttempts{};
  std::size_t m_nextRecent = 0;
};

}  // namespace quorvane
