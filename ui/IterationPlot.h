#pragma once
// The iteration error plot: the error after each iteration against the iteration number, both
// on decimal logarithmic axes, for the current trial or for all trials of a run. m_lock guards
// every field below it: the run driver hands its histories over through ShowHistory from its
// own thread, painting copies the fields under the lock and draws outside it. Points without a
// finite logarithm (an error of 0, a non-finite error) are left out of the bounds and the curve.

#include <mutex>

#include "model/DoubleArray.h"
#include "platform/Canvas.h"
#include "platform/Panel.h"

class CIterationPlot : public CPanel {
 public:
  CIterationPlot();

  // Points (i + 1, errors[i]) for every element, replacing the earlier points or appended to
  // them, then Rescale(mode). Any thread.
  void ShowHistory(const CDoubleArray& errors, bool append, int mode);
  // Stores the mode (0 one curve, 1 multiple curves, 2 error correction), widens the bounds to
  // the points and requests a repaint. Any thread.
  void Rescale(int mode);
  // Empties both point lists; the caller repaints.
  void Clear();

  void OnPaint(CCanvas& canvas) override;
  // Paints a client area of the given size, as OnPaint does for the panel's own.
  void Draw(CCanvas& canvas, CSize client);

  std::mutex m_lock;
  CRect m_rcPlot;  // plot area of the last paint
  CDoubleArray m_aX;
  CDoubleArray m_aY;
  CPen m_penCurve;
  CPen m_penMarker;        // kept selected while the curve is drawn; nothing is drawn with it
  CColor m_brMarker;       // likewise
  double m_dYUpper = 1.0;  // axis bounds as decimal exponents
  double m_dYLower = -3.0;
  double m_dXUpper = 3.0;
  double m_dXLower = 0.0;
  int m_nMode = 0;

 private:
  void RescaleLocked(int mode);  // with m_lock held
};

constexpr const char* kIterationPlotTitle = "Average Sum Square Errors vs. Number of Iterations";
