#pragma once
// What a training worker needs of the window that started it. The worker never waits for the
// window: every update is posted in order, the per-iteration figures go through a latest-value
// slot, and the plots are fed under their own locks. The window outlives the worker.

#include <cstdint>
#include <string>

#include "model/DoubleArray.h"
#include "model/SharedState.h"

// Settings taken on the window's thread when the run starts; the controls that change them
// are disabled for the whole run.
struct CRunSnapshot {
  bool saveResults = false;
  bool online = false;
  bool fromFile = false;
  bool classification = false;
};

enum class RunEnd {
  Normal,        // every trial or growth step done
  Stopped,       // Stop Training, or a failure that ends the run like it
  NoResultFile,  // the results file could not be created: nothing was trained
};

class CRunWindow {
 public:
  virtual ~CRunWindow() = default;

  virtual CSharedState& State() = 0;
  virtual const CRunSnapshot& Snapshot() const = 0;
  // Draws the network anew from the Initialization settings (start of every trial).
  virtual void RandomizeNetwork() = 0;

  virtual void PostText(int id, const std::string& text) = 0;
  virtual void PostError(const std::string& text) = 0;
  // Current Iterations and Current Partial Error: the latest pair wins.
  virtual void Progress(std::uint32_t iteration, double error) = 0;
  // Shows the latest pair now, before the end-of-trial figures.
  virtual void FlushProgress() = 0;

  // The trial's error history: mode 0 replaces the curve, 1 adds one more, 2 replaces it for a
  // growth step of the Error Correction Algorithm.
  virtual void ShowIterationHistory(const CDoubleArray& history, int mode) = 0;
  // The final error of every trial (mode 0) or growth step (mode 2) so far.
  virtual void ShowSummary(const CDoubleArray& errors, std::uint32_t scale, int mode) = 0;
  // Samples the network over the classification map's grid and repaints the map.
  virtual void SampleClassMap() = 0;

  // The worker's last call: m_bRunning is already clear. The window restores its controls.
  virtual void RunEnded(RunEnd how) = 0;
};
