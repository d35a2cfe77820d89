#pragma once
// A training run's whole state at a point where it can be taken up again: between two
// iterations of a trial or growth step, or between two steps. It holds the network with its
// initial values and outputs, the run's record (histories, errors, sums, the validation watch),
// the algorithm's own state (the damping, the remembered changes) and how many networks the run
// drew, so that a run continued from it trains on to the very bits of a run never stopped. The
// data set and the settings are not in it: the one who continues must give the same.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/training/RunWindow.h"
#include "engine/training/ValidationWatch.h"

namespace quorvane {

struct CRunSnapshot {
  StepKind kind = StepKind::Trial;
  // The step under way when inStep, else the next one to start.
  std::uint32_t step = 0;
  bool inStep = false;
  std::uint32_t iteration = 0;      // iterations of the step under way that are done
  bool ended = false;               // no step follows: the run only has its end to make
  std::uint32_t stepElapsedMs = 0;  // of the step under way, for its time
  std::uint32_t networksDrawn = 0;  // RandomizeNetwork calls of the run so far

  // The run's record (engine/RunDriver.h).
  std::vector<double> history;
  std::vector<double> errors;
  double totalTime = 0.0;
  double totalError = 0.0;
  std::uint32_t dropped = 0;
  CValidationWatch::CSaved watch;
  std::vector<double> stepState;  // CTrainingStep::SavedState

  // The network arrays by the state's names, each whole; none for an array that is null.
  std::uint32_t units = 0;
  std::optional<std::vector<double>> inWeights, outWeights, widths, centers;
  std::optional<std::vector<double>> inWeightsInit, outWeightsInit, widthsInit, centersInit;
  std::optional<std::vector<double>> outputs;
};

// Where a run's snapshots go and where a run takes up from; the window hands it out
// (CRunWindow::Checkpoints).
class CRunCheckpoints {
 public:
  virtual ~CRunCheckpoints() = default;
  // Iterations between two snapshots inside a step; 0: only at the steps' ends and at a stop.
  virtual std::uint32_t Every() const = 0;
  // On the worker's thread, after every Every() iterations, at every step's end and when a
  // stop request ends the run; must not wait for the window's thread.
  virtual void Keep(CRunSnapshot&& snapshot) = 0;
  // Asked once as the run starts, after RunStarting: the snapshot to continue from, or none.
  virtual std::optional<CRunSnapshot> Resume() = 0;
};

// The state's network arrays and H into the snapshot, and back; false when an array cannot be
// allocated.
void SnapshotNetwork(const CSharedState& s, CRunSnapshot& snapshot);
bool RestoreNetwork(const CRunSnapshot& snapshot, CSharedState& s);

}  // namespace quorvane
