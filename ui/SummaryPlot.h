#pragma once
// The trials and units plot: the error at the end of each trial, or of each added RBF unit,
// on a decimal logarithmic Y axis against the count on a linear X axis of 10 x the multiplier.
// Points without a finite logarithm are left out of the bounds and the drawing.

#include <cstdint>
#include <string>

#include "model/DoubleArray.h"
#include "platform/Canvas.h"
#include "ui/CurvePlot.h"

namespace quorvane {

struct CSummaryPlotState {
  CRect m_rcPlot;  // plot area of the last paint
  CDoubleArray m_aX;
  CDoubleArray m_aY;
  CPen m_penCurve{PenStyle::Solid, 1, Rgb(0, 0, 255)};
  CPen m_penMarker{PenStyle::Solid, 1, Rgb(255, 0, 0)};
  CColor m_brMarker = Rgb(0, 255, 0);
  double m_dYUpper = 1.0;  // Y bounds as decimal exponents
  double m_dYLower = -4.0;
  std::uint32_t m_nXMultiplier = 1;
  int m_nMode = 0;
  std::string m_strTitle = "Average Sum Square Errors vs. Number of Trials (x1)";
};

class CSummaryPlot : public CCurvePlot<CSummaryPlot, CSummaryPlotState> {
 public:
  // Replaces the points by (i + 1, errors[i]) for every element, then Rescale. Any thread.
  void SetErrors(const CDoubleArray& errors, std::uint32_t multiplier, int mode);
  // Stores the mode (CSummaryPlotMode: 0 or 1 trials, 2 RBF units) and, for those modes, the
  // multiplier, widens the Y bounds to the points and requests a repaint. Any thread.
  void Rescale(std::uint32_t multiplier, int mode);

  // The multiplier as the range command shows and stores it; the caller repaints. Any thread.
  std::uint32_t Multiplier() const;
  void SetMultiplier(std::uint32_t multiplier);

 private:
  friend CCurvePlot;
  // Five Y decades whatever the bounds; the X axis in ten divisions.
  static constexpr int kYDecades = 5;
  static constexpr int kXDivisions = 10;
  static void DrawXGrid(CCanvas& canvas, const CCurvePlotLayout& layout);
  static void DrawXLabels(const CState& s, CCanvas& canvas, const CCurvePlotLayout& layout);
  static void DrawPoints(const CState& s, CCanvas& canvas, const CCurvePlotLayout& layout);

  static void RescaleState(CState& s, std::uint32_t multiplier, int mode);
  // The title for the state's mode and multiplier; empty for a mode that has none.
  static std::string Title(const CState& s);
};

}  // namespace quorvane
