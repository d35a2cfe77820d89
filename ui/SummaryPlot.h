#pragma once
// The trials and units plot: the error at the end of each trial, or of each added RBF unit,
// on a decimal logarithmic Y axis against the count on a linear X axis of 10 x the multiplier.
// Its state is private behind one lock: the run driver hands its errors over from its own
// thread, the range commands read and set the Y bounds and the multiplier, and painting draws
// from a snapshot outside the lock. Points without a finite logarithm are left out of the
// bounds and the drawing.

#include <cstdint>
#include <mutex>
#include <string>

#include "model/DoubleArray.h"
#include "platform/Canvas.h"
#include "platform/Panel.h"
#include "ui/AxisBounds.h"

namespace quorvane {

class CSummaryPlot : public CPanel {
 public:
  // Everything a picture of the plot is drawn from.
  struct CState {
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
  };

  // A copy of the state, taken under the lock. Any thread.
  CState Snapshot() const;

  // Replaces the points by (i + 1, errors[i]) for every element, then Rescale. Any thread.
  void SetErrors(const CDoubleArray& errors, std::uint32_t multiplier, int mode);
  // Stores the mode (0 or 1 trials, 2 RBF units) and, for those modes, the multiplier, widens
  // the Y bounds to the points and requests a repaint. Any thread.
  void Rescale(std::uint32_t multiplier, int mode);
  // Empties both point lists; the caller repaints. Any thread.
  void Clear();

  // The Y bounds and the multiplier as the range commands show and store them; the caller
  // repaints. Any thread.
  CAxisBounds YBounds() const;
  void SetYBounds(CAxisBounds bounds);
  std::uint32_t Multiplier() const;
  void SetMultiplier(std::uint32_t multiplier);

  void OnPaint(CCanvas& canvas) override;
  // Paints a client area of the given size from a snapshot, as OnPaint does for the panel's own.
  void Draw(CCanvas& canvas, CSize client);
  // Paints a picture of the state into a client area of the given size; needs no panel.
  static void DrawState(const CState& state, CCanvas& canvas, CSize client);

  // The title for a mode and multiplier; empty for a mode that has none.
  static std::string Title(int mode, std::uint32_t multiplier);

 private:
  void RescaleLocked(std::uint32_t multiplier, int mode);  // with m_lock held

  mutable std::mutex m_lock;  // guards m_state
  CState m_state;
};

}  // namespace quorvane
