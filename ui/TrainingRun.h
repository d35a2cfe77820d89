#pragma once
// Start, stop and end of a training run as the window sees them: the worker thread (at most
// one, owned here, joined before anything it uses goes away), the settings snapshot it runs
// with, and the worker's posted updates of the window. The per-iteration figures are posted at
// display rate (at most every 40 ms) and once more at every end of trial. Updates still waiting
// when the window object goes (a headless host may be pumped after that) do nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/RunWindow.h"

class CQuorvaneDlg;

class CTrainingRun : public CRunWindow {
 public:
  explicit CTrainingRun(CQuorvaneDlg& window) : m_window(window) {}
  ~CTrainingRun() override;

  // Start Training pressed with data and network ready: starts the worker of the selected
  // algorithm, or asks the running one to stop.
  void StartOrStop();
  // Asks the worker to stop and waits for it (closing the window).
  void StopAndJoin();
  bool Active() const;

  // CRunWindow, called on the worker's thread.
  CSharedState& State() override;
  const CRunSnapshot& Snapshot() const override { return m_snapshot; }
  void RandomizeNetwork() override;
  void PostText(int id, const std::string& text) override;
  void PostError(const std::string& text) override;
  void Progress(std::uint32_t iteration, double error) override;
  void FlushProgress() override;
  void ShowIterationHistory(const CDoubleArray& history, int mode) override;
  void ShowSummary(const CDoubleArray& errors, std::uint32_t scale, int mode) override;
  void SampleClassMap() override;
  void RunEnded(RunEnd how) override;

 private:
  void ShowProgress(std::uint32_t iteration, double error);
  // Posts the task to the window's thread, to run only while this object exists.
  void PostToWindow(std::function<void()> task);

  CQuorvaneDlg& m_window;
  std::thread m_worker;
  CRunSnapshot m_snapshot;
  int m_nAlgorithm = 0;
  bool m_bOnlineBoxWasEnabled = false;

  // The worker's latest figures and when they were last posted; set before the worker starts
  // and then touched by the worker alone, so the figures never wait on a lock.
  std::uint32_t m_nIteration = 0;
  double m_dError = 0.0;
  std::uint32_t m_nLastShownTick = 0;

  // Expires with this object, which goes before the rest of the window; posted updates hold it
  // weakly and are served on the window's thread, where the window is also destroyed.
  std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};
