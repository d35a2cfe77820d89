#pragma once
// The curve plots' drawing modes, one row each: a plot's m_nMode is a row's index. A mode
// outside its plot's table rescales nothing and draws no curve (the iteration error plot) or
// no title (the trials and units plot).

namespace quorvane {

// A mode of the iteration error plot.
struct CIterationPlotMode {
  enum Index : int { kOneCurve, kMultipleCurves, kErrorCorrection };
  bool exactYBounds;   // the Y bounds follow the points; otherwise they widen by whole decades
  bool curvePerStart;  // a point at X exactly 1 starts a new curve; otherwise all are joined
};

// A mode of the trials and units plot.
struct CSummaryPlotMode {
  enum Index : int { kTrials = 0, kUnits = 2 };
  const char* title;  // followed by the multiplier, " (x%d)"
};

// The row of a mode; null outside the table.
const CIterationPlotMode* IterationPlotModeAt(int mode);
const CSummaryPlotMode* SummaryPlotModeAt(int mode);

}  // namespace quorvane
