#pragma once
// A window for driving the training workers synchronously in tests: it owns a shared state,
// re-draws the network with a test-supplied function, answers the run's start as told, and
// records every report the worker makes, in order.

#include <functional>
#include <string>
#include <vector>

#include "engine/training/Algorithms.h"
#include "engine/training/RunWindow.h"
#include "engine/training/TrainingThreads.h"
#include "platform/MemoryLimits.h"

namespace quorvane {

class CFakeRunWindow : public CRunWindow {
 public:
  CSharedState s;
  CRunSettings settings;
  bool canStart = true;  // RunStarting's answer
  // ResultBlockReady's answer to the block of each index, counted from 0; true for the rest.
  std::vector<bool> blockWritten;
  std::function<void(CSharedState&)> randomize = [](CSharedState&) {};
  // Called after each recorded progress report, on the worker's thread.
  std::function<void(CSharedState&, std::uint32_t)> onProgress = [](CSharedState&, std::uint32_t) {
  };

  std::vector<CStepStart> starts;
  std::vector<CStepEnd> stepEnds;
  // The histories the iteration plot gets, with its mode: 0 one curve, 1 multiple, 2 growth.
  std::vector<std::vector<double>> histories;
  std::vector<int> historyModes;
  std::vector<double> summary;  // the errors of the latest step end
  std::vector<std::uint32_t> summaryScales;
  std::vector<CResultBlock> blocks;
  std::vector<std::uint32_t> progressIterations;
  std::vector<RunEnd> ends;
  std::vector<RunFailure> failures;
  std::vector<CFailureDetail> details;
  // StepValidated's lists at each step end, and the network a run kept.
  std::vector<std::vector<double>> validationHistories;
  std::vector<double> validationErrors;
  std::vector<CKeptStep> kept;
  // The network at each step end, as Network() gives it.
  std::vector<std::vector<double>> networks;

  // The state's output weights, widths and centers, one after another.
  std::vector<double> Network() const {
    std::vector<double> values;
    for (const COwnedArray* a : {&s.m_pOutWeights, &s.m_pWidths, &s.m_pCenters})
      values.insert(values.end(), a->Data(), a->Data() + a->Size());
    return values;
  }

  // Runs the worker of the state's algorithm to its end on this thread.
  unsigned Run() {
    s.m_bRunning = 1;
    return AlgorithmAt(s.m_nAlgorithm).worker(*this);
  }

  CSharedState& State() override { return s; }
  const CRunSettings& Settings() const override { return settings; }
  std::uint32_t TickCount() override { return 0; }
  void RandomizeNetwork() override { randomize(s); }
  // The process's own limits, so that a fake cgroup tree bounds the run as a real one would.
  std::optional<double> MemoryForArrays(double heldBytes) override {
    return ProcessMemoryForArrays(heldBytes);
  }
  bool RunStarting() override { return canStart; }
  void StepStarted(const CStepStart& start) override { starts.push_back(start); }
  void Progress(std::uint32_t iteration, double) override {
    progressIterations.push_back(iteration);
    onProgress(s, iteration);
  }
  void StepEnded(const CStepEnd& end, const CDoubleArray& history,
                 const CDoubleArray& errors) override {
    stepEnds.push_back(end);
    networks.push_back(Network());
    if (end.curve != CurvePlacement::None) {
      histories.push_back(history.Values());
      historyModes.push_back(end.curve == CurvePlacement::Append ? 1
                             : end.kind == StepKind::GrowthStep  ? 2
                                                                 : 0);
    }
    summary = errors.Values();
    summaryScales.push_back(end.summaryScale);
  }
  void StepValidated(const CDoubleArray& history, const CDoubleArray& errors) override {
    validationHistories.push_back(history.Values());
    validationErrors = errors.Values();
  }
  void NetworkKept(const CKeptStep& step) override { kept.push_back(step); }
  bool ResultBlockReady(const CResultBlock& block) override {
    blocks.push_back(block);
    return blocks.size() > blockWritten.size() || blockWritten[blocks.size() - 1];
  }
  void RunEnded(RunEnd how, RunFailure failure, const CFailureDetail& detail) override {
    ends.push_back(how);
    failures.push_back(failure);
    details.push_back(detail);
  }
};

}  // namespace quorvane
