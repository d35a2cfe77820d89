#pragma once
// The base of the two curve plots, the iteration error plot and the trials and units plot:
// their state behind one lock and the picture they paint alike around their points. The run
// hands points over from its own thread, the range commands read and set the bounds, and
// painting draws from a snapshot taken under the lock. TPlot is the plot itself: it names its
// Y decades and X divisions and draws its X grid, X labels and points (DrawXGrid, DrawXLabels,
// DrawPoints); TState holds the members used here, the title to draw among them.

#include <cstddef>
#include <mutex>
#include <utility>

#include "model/DoubleArray.h"
#include "platform/Canvas.h"
#include "ui/AxisBounds.h"
#include "ui/CurvePlotFrame.h"
#include "ui/Plot.h"

namespace quorvane {

template <class TPlot, class TState>
class CCurvePlot : public CPlot {
 public:
  // Everything a picture of the plot is drawn from.
  using CState = TState;

  // A copy of the state, taken under the lock. Any thread.
  CState Snapshot() const {
    return Read([](const CState& s) { return s; });
  }

  // Empties both point lists; the caller repaints. Any thread.
  void Clear() {
    Change([](CState& s) {
      s.m_aX.RemoveAll();
      s.m_aY.RemoveAll();
    });
  }

  // The Y bounds as the range commands show and store them; the caller repaints. Any thread.
  CAxisBounds YBounds() const {
    return Read([](const CState& s) { return CAxisBounds{s.m_dYLower, s.m_dYUpper}; });
  }
  void SetYBounds(CAxisBounds bounds) {
    Change([&](CState& s) {
      s.m_dYLower = bounds.lower;
      s.m_dYUpper = bounds.upper;
    });
  }

  void OnPaint(CCanvas& canvas) override { Draw(canvas, View() ? View()->ClientSize() : CSize{}); }

  // Paints a client area of the given size from a snapshot, as OnPaint does for the panel's
  // own, and keeps its plot area in the state.
  void Draw(CCanvas& canvas, CSize client) {
    const CState state = Change([&](CState& s) {
      s.m_rcPlot = CurvePlotArea(CRect{0, 0, client.cx, client.cy});
      return s;
    });
    DrawState(state, canvas, client);
  }

  CPainting SnapshotPainting() const override {
    return
        [state = Snapshot()](CCanvas& canvas, CSize client) { DrawState(state, canvas, client); };
  }

  // Paints a picture of the state into a client area of the given size; needs no panel.
  static void DrawState(const CState& s, CCanvas& canvas, CSize client) {
    const CCurvePlotLayout layout(client, TPlot::kYDecades, TPlot::kXDivisions);
    DrawBackgroundAndTitle(canvas, layout.client, s.m_strTitle);
    SelectGridPen(canvas);
    DrawDecadeLines(canvas, layout);
    TPlot::DrawXGrid(canvas, layout);
    DrawYBases(canvas, layout);  // the X labels in 10 points follow in its font
    TPlot::DrawXLabels(s, canvas, layout);
    DrawYExponents(canvas, layout, s.m_dYUpper, s.m_dYLower);
    DrawFrame(canvas, layout.plot);
    TPlot::DrawPoints(s, canvas, layout);
  }

 protected:
  // Runs change on the state under the lock and gives what it returns. Any thread.
  template <class Changing>
  auto Change(Changing&& change) {
    std::lock_guard<std::mutex> lock(m_lock);
    return std::forward<Changing>(change)(m_state);
  }
  // The same for reading alone.
  template <class Reading>
  auto Read(Reading&& read) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return std::forward<Reading>(read)(m_state);
  }

  // Replaces the points, or appends to them, by (i + 1, errors[i]) for every element: the
  // iterations, trials and units all count from 1.
  static void ShowErrors(CState& s, const CDoubleArray& errors, bool append) {
    if (!append) {
      s.m_aX.RemoveAll();
      s.m_aY.RemoveAll();
    }
    for (std::size_t i = 0; i < errors.GetSize(); ++i) {
      s.m_aX.Add(static_cast<double>(i + 1));
      s.m_aY.Add(errors[i]);
    }
  }

 private:
  mutable std::mutex m_lock;  // guards m_state
  CState m_state;
};

}  // namespace quorvane
