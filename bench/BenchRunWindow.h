#pragma once
// A window for timing whole training runs: it owns the shared state and drops every report the
// worker makes, so a benchmark measures the training alone. The worker runs on the caller's
// thread or one of the benchmark's own.

#include <optional>

#include "engine/training/RunWindow.h"

namespace quorvane {

class CBenchRunWindow : public CRunWindow {
 public:
  CSharedState s;
  CRunSettings settings;

  CSharedState& State() override { return s; }
  const CRunSettings& Settings() const override { return settings; }
  std::uint32_t TickCount() override { return 0; }
  void RandomizeNetwork() override {}
  // The benchmarks' networks are sized to the machine: nothing to check.
  std::optional<double> MemoryForArrays(double) override { return std::nullopt; }
  bool RunStarting() override { return true; }
  void StepStarted(const CStepStart&) override {}
  void Progress(std::uint32_t, double) override {}
  void StepEnded(const CStepEnd&, const CDoubleArray&, const CDoubleArray&) override {}
  bool ResultBlockReady(const CResultBlock&) override { return true; }
  void RunEnded(RunEnd how, RunFailure failure, const CFailureDetail&) override {
    m_end = how;
    m_failure = failure;
  }

  // True when the run ended normally.
  bool Completed() const { return m_failure == RunFailure::None && m_end == RunEnd::Normal; }

 private:
  RunEnd m_end = RunEnd::Stopped;
  RunFailure m_failure = RunFailure::None;
};

}  // namespace quorvane
