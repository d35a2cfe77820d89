#pragma once
// The first-order iteration of the First Order and Improved First Order methods: one batch
// gradient step with learning constant eta and momentum alpha, kept whatever the error does:
// p = p - (1 - alpha) g eta + alpha (previous change). m_pParamsSaved holds the changes.

#include "engine/TrainingStep.h"

class CFirstOrderStep : public CTrainingStep {
 public:
  using Builder = bool (*)(CSharedState&);
  explicit CFirstOrderStep(Builder build) : m_build(build) {}

  void Prepare(CSharedState& s) override;
  void Iterate(CSharedState& s, CDoubleArray& history, std::size_t k) override;
  void Finish() override {}

 private:
  Builder m_build;
};
