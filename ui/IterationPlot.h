#pragma once
// The iteration error plot: the error after each iteration against the iteration number, both
// on decimal logarithmic axes, for the current trial or for all trials of a run. Its state is
// private behind one lock: the run driver hands its histories over from its own thread, the
// range commands read and set the bounds, and painting draws from a snapshot outside the lock.
// Points without a finite logarithm (an error of 0, a non-finite error) are left out of the
// bounds and the curve.

#include <mutex>

#include "model/DoubleArray.h"
#include "platform/Canvas.h"
#include "platform/Panel.h"
#include "ui/AxisBounds.h"

namespace quorvane {

class CIterationPlot : public CPanel {
 public:
  // Everything a picture of the plot is drawn from.
  struct CState {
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
  };

  // A copy of the state, taken under the lock. Any thread.
  CState Snapshot() const;

  // Replaces the points by (i + 1, errors[i]) for every element, then Rescale(mode). Any thread.
  void SetHistory(const CDoubleArray& errors, int mode);
  // Appends (i + 1, errors[i]) for every element as a further curve, then Rescale(mode). Any
  // thread.
  void AddCurve(const CDoubleArray& errors, int mode);
  // Stores the mode (0 one curve, 1 multiple curves, 2 error correction), widens the bounds to
  // the points and requests a repaint. Any thread.
  void Rescale(int mode);
  // Empties both point lists; the caller repaints. Any thread.
  void Clear();

  // The axis bounds as the range commands show and store them; the caller repaints. Any thread.
  CAxisBounds XBounds() const;
  void SetXBounds(CAxisBounds bounds);
  CAxisBounds YBounds() const;
  void SetYBounds(CAxisBounds bounds);

  void OnPaint(CCanvas& canvas) override;
  // Paints a client area of the given size from a snapshot, as OnPaint does for the panel's own.
  void Draw(CCanvas& canvas, CSize client);
  // Paints a picture of the state into a client area of the given size; needs no panel.
  static void DrawState(const CState& state, CCanvas& canvas, CSize client);

 private:
  void ShowPoints(const CDoubleArray& errors, bool append, int mode);
  void RescaleLocked(int mode);  // with m_lock held

  mutable std::mutex m_lock;  // guards m_state
  CState m_state;
};

constexpr const char* kIterationPlotTitle = "Average Sum Square Errors vs. Number of Iterations";

}  // namespace quorvane
