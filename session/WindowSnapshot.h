#pragma once
// A run's snapshot (engine/RunSnapshot.h) with the part of the run its window (the main window
// for the batch program, the fit for the Python package) keeps beside the engine: the results
// file and how much of it was written, what the run's end will say of errors that are no
// number, and the steps a singular matrix ended.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/training/RunSnapshot.h"
#include "engine/training/RunWindow.h"

namespace quorvane {

struct CWindowSnapshot {
  CRunSnapshot run;
  std::string resultsPath;  // empty without a results file
  std::uint64_t resultsBytes = 0;
  std::optional<CStepEnd> firstNotFinite;
  bool endsFinite = true;
  std::optional<double> lastError;  // of the last step not dropped
  std::optional<CStepEnd> lastEnd;  // the last step's end, as the plots showed it
  // The ends of the steps dropped or stalled so far, in order, for a window that reports them
  // with the run's end rather than as they come (the Python fit's warnings).
  std::vector<CStepEnd> singularEnds;
};

}  // namespace quorvane
