#pragma once
// The trials and units plot: the error at the end of each trial, or of each added RBF unit,
// on a decimal logarithmic Y axis against the count on a linear X axis of 10 x the multiplier.
// m_lock guards every field below it: the run driver hands its errors over through ShowErrors
// from its own thread, painting copies the fields under the lock and draws outside it. Points
// without a finite logarithm are left out of the bounds and the drawing.

#include <cstdint>
#include <mutex>
#include <string>

#include "model/DoubleArray.h"
#include "platform/Canvas.h"
#include "platform/Panel.h"

class CSummaryPlot : public CPanel {
 public:
  CSummaryPlot();

  // Replaces the points by (i + 1, errors[i]) for every element, then Rescale. Any thread.
  void ShowErrors(const CDoubleArray& errors, std::uint32_t multiplier, int mode);
  // Stores the mode (0 or 1 trials, 2 RBF units) and, for those modes, the multiplier, widens
  // the Y bounds to the points and requests a repaint. Any thread.
  void Rescale(std::uint32_t multiplier, int mode);
  // Empties both point lists; the caller repaints.
  void Clear();

  void OnPaint(CCanvas& canvas) override;
  // Paints a client area of the given size, as OnPaint does for the panel's own.
  void Draw(CCanvas& canvas, CSize client);

  // The title for a mode and multiplier; empty for a mode that has none.
  static std::string Title(int mode, std::uint32_t multiplier);

  std::mutex m_lock;
  CRect m_rcPlot;  // plot area of the last paint
  CDoubleArray m_aX;
  CDoubleArray m_aY;
  CPen m_penCurve;
  CPen m_penMarker;
  CColor m_brMarker;
  double m_dYUpper = 1.0;  // Y bounds as decimal exponents
  double m_dYLower = -4.0;
  std::uint32_t m_nXMultiplier = 1;
  int m_nMode = 0;

 private:
  void RescaleLocked(std::uint32_t multiplier, int mode);  // with m_lock held
};
