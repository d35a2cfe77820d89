#pragma once
// The iteration error plot: the error after each iteration against the iteration number, both
// on decimal logarithmic axes, for the current trial or for all trials of a run. Points
// without a finite logarithm (an error of 0, a non-finite error) are left out of the bounds
// and the curve.

#include <string>

#include "model/DoubleArray.h"
#include "platform/Canvas.h"
#include "ui/AxisBounds.h"
#include "ui/CurvePlot.h"

namespace quorvane {

constexpr const char* kIterationPlotTitle = "Average Sum Square Errors vs. Number of Iterations";

struct CIterationPlotState {
  CRect m_rcPlot;  // plot area of the last paint
  CDoubleArray m_aX;
  CDoubleArray m_aY;
  CPen m_penCurve{PenStyle::Solid, 1, Rgb(0, 0, 255)};
  CPen m_penMarker{PenStyle::Solid, 1, Rgb(255, 0, 0)};  // selected while the curve is drawn
  CColor m_brMarker = Rgb(0, 255, 0);                    // likewise; nothing is drawn with it
  double m_dYUpper = 1.0;                                // axis bounds as decimal exponents
  double m_dYLower = -3.0;
  double m_dXUpper = 3.0;
  double m_dXLower = 0.0;
  int m_nMode = 0;
  std::string m_strTitle = kIterationPlotTitle;
};

class CIterationPlot : public CCurvePlot<CIterationPlot, CIterationPlotState> {
 public:
  // Replaces the points by (i + 1, errors[i]) for every element, then Rescale(mode). Any thread.
  void SetHistory(const CDoubleArray& errors, int mode);
  // Appends (i + 1, errors[i]) for every element as a further curve, then Rescale(mode). Any
  // thread.
  void AddCurve(const CDoubleArray& errors, int mode);
  // Stores the mode (CIterationPlotMode: 0 one curve, 1 multiple curves, 2 error correction),
  // widens the bounds to the points and requests a repaint. Any thread.
  void Rescale(int mode);

  // The X bounds as the range command shows and stores them; the caller repaints. Any thread.
  CAxisBounds XBounds() const;
  void SetXBounds(CAxisBounds bounds);

 private:
  friend CCurvePlot;
  // Four Y decades by three X decades, whatever the bounds.
  static constexpr int kYDecades = 4;
  static constexpr int kXDivisions = 3;
  static void DrawXGrid(CCanvas& canvas, const CCurvePlotLayout& layout);
  static void DrawXLabels(const CState& s, CCanvas& canvas, const CCurvePlotLayout& layout);
  static void DrawPoints(const CState& s, CCanvas& canvas, const CCurvePlotLayout& layout);

  void ShowPoints(const CDoubleArray& errors, bool append, int mode);
  static void RescaleState(CState& s, int mode);
};

}  // namespace quorvane
