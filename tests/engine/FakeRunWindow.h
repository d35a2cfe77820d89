#pragma once
// A window for driving the training workers synchronously in tests: it owns a shared state,
// re-draws the network with a test-supplied function and records every update the worker
// makes, in order.

#include <functional>
#include <string>
#include <vector>

#include "engine/Algorithms.h"
#include "engine/RunWindow.h"
#include "engine/TrainingThreads.h"

class CFakeRunWindow : public CRunWindow {
 public:
  CSharedState s;
  CRunSnapshot snapshot;
  std::function<void(CSharedState&)> randomize = [](CSharedState&) {};
  // Called after each recorded progress report, on the worker's thread.
  std::function<void(CSharedState&, std::uint32_t)> onProgress = [](CSharedState&, std::uint32_t) {
  };

  struct CText {
    int id;
    std::string text;
  };
  std::vector<CText> texts;
  std::vector<std::string> errors;
  std::vector<std::vector<double>> histories;  // as handed to the iteration plot
  std::vector<int> historyModes;
  std::vector<double> summary;
  std::vector<std::uint32_t> summaryScales;
  std::vector<std::uint32_t> progressIterations;
  int mapSamples = 0;
  std::vector<RunEnd> ends;

  // Runs the worker of the state's algorithm to its end on this thread.
  unsigned Run() {
    s.m_bRunning = 1;
    return AlgorithmAt(s.m_nAlgorithm).worker(*this);
  }
  std::vector<std::string> TextsOf(int id) const {
    std::vector<std::string> out;
    for (const CText& t : texts)
      if (t.id == id) out.push_back(t.text);
    return out;
  }

  CSharedState& State() override { return s; }
  const CRunSnapshot& Snapshot() const override { return snapshot; }
  void RandomizeNetwork() override { randomize(s); }
  void PostText(int id, const std::string& text) override { texts.push_back({id, text}); }
  void PostError(const std::string& text) override { errors.push_back(text); }
  void Progress(std::uint32_t iteration, double) override {
    progressIterations.push_back(iteration);
    onProgress(s, iteration);
  }
  void FlushProgress() override {}
  void ShowIterationHistory(const CDoubleArray& history, int mode) override {
    histories.push_back(history.Values());
    historyModes.push_back(mode);
  }
  void ShowSummary(const CDoubleArray& errorsSoFar, std::uint32_t scale, int) override {
    summary = errorsSoFar.Values();
    summaryScales.push_back(scale);
  }
  void SampleClassMap() override { ++mapSamples; }
  void RunEnded(RunEnd how) override { ends.push_back(how); }
};
