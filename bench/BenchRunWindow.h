#pragma once
// A window for timing whole training runs: it owns the shared state and drops every update the
// worker makes, so a benchmark measures the training alone. The worker runs on the caller's
// thread; a host must be installed for the tick counts the run reads.

#include "engine/RunWindow.h"

class CBenchRunWindow : public CRunWindow {
 public:
  CSharedState s;

  CSharedState& State() override { return s; }
  const CRunSnapshot& Snapshot() const override { return m_snapshot; }
  void RandomizeNetwork() override {}
  void PostText(int, const std::string&) override {}
  void PostError(const std::string&) override { ++m_errors; }
  void Progress(std::uint32_t, double) override {}
  void FlushProgress() override {}
  void ShowIterationHistory(const CDoubleArray&, int) override {}
  void ShowSummary(const CDoubleArray&, std::uint32_t, int) override {}
  void SampleClassMap() override {}
  void RunEnded(RunEnd how) override { m_end = how; }

  // True when the run ended normally without posting an error.
  bool Completed() const { return m_errors == 0 && m_end == RunEnd::Normal; }

 private:
  CRunSnapshot m_snapshot;
  int m_errors = 0;
  RunEnd m_end = RunEnd::Stopped;
};
