#pragma once
// The first-order iteration of the First Order and Improved First Order methods: one batch
// gradient step with learning constant eta and momentum alpha, kept whatever the error does:
// p = p - (1 - alpha) g eta + alpha (previous change). The step keeps the changes itself; an
// algorithm whose row does not use the momentum steps with alpha = 0.

#include "engine/training/TrainingStep.h"
#include "model/OwnedArray.h"

namespace quorvane {

class CFirstOrderStep : public CTrainingStep {
 public:
  using Builder = bool (*)(CSharedState&);
  explicit CFirstOrderStep(Builder build) : m_build(build) {}

  // The remembered changes start at 0 in every trial; the algorithm's row says whether they count.
  void Prepare(CSharedState& s) override;
  double Evaluate(CSharedState& s) override;
  void Iterate(CSharedState& s, CDoubleArray& history, std::size_t k) override;
  void Finish() override { m_changes.Release(); }
  // The remembered changes.
  std::vector<double> SavedState() const override;
  void ResumeState(const std::vector<double>& saved) override;

 private:
  Builder m_build;
  COwnedArray m_changes;       // M: the change the previous iteration made to each parameter
  bool m_withMomentum = true;  // the row's usesMomentum; without it alpha is 0
};

}  // namespace quorvane
