#pragma once
// The window's curve modes, One Curve and Multiple Curves, one row each in the order of their
// radio buttons: m_nCurveMode is a row's index. The run reads the row after each trial or
// growth step to say where the step's error history goes on the iteration plot.

#include <iterator>

#include "engine/training/RunWindow.h"

namespace quorvane {

struct CCurveMode {
  CurvePlacement trialCurve;   // a trial's history
  CurvePlacement growthCurve;  // a growth step's history
};

// The rows' indices, for the code that names one mode.
enum CurveModeIndex : int {
  kOneCurve,
  kMultipleCurves,
};

// Every row, in the radio buttons' order. The Error Correction Algorithm draws one curve at
// most: its window offers One Curve alone.
inline constexpr CCurveMode kCurveModes[] = {
    {CurvePlacement::Replace, CurvePlacement::Replace},  // One Curve
    {CurvePlacement::Append, CurvePlacement::None},      // Multiple Curves
};
inline constexpr int kCurveModeCount = static_cast<int>(std::size(kCurveModes));

// The row of an index; an index outside the table places no curve.
constexpr CCurveMode CurveModeAt(int index) {
  if (index < 0 || index >= kCurveModeCount) return {CurvePlacement::None, CurvePlacement::None};
  return kCurveModes[index];
}

}  // namespace quorvane
