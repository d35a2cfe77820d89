#pragma once
// The classification map: for a two-input classification data set, every training pattern as
// a marker coloured by class over a raster showing on which side of the middle of the class
// range the network's output falls; otherwise a grey placeholder. Its state is private behind
// one lock: the data commands set the patterns, Sample builds the map lists outside the lock
// and swaps them in, and painting draws from a snapshot outside the lock. The markers a paint
// draws are kept from one paint to the next until the patterns or the client size change, so
// a million patterns cost their placing once, not at every paint.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "model/DoubleArray.h"
#include "platform/Canvas.h"
#include "ui/ClassMapMarkers.h"
#include "ui/Plot.h"

namespace quorvane {

class CClassMapPlot : public CPlot {
 public:
  // Everything a picture of the map is drawn from. The three pattern lists are parallel, and
  // so are the three map lists.
  struct CState {
    std::uint32_t m_bShow = 0;  // 1 the map, 0 the placeholder
    CDoubleArray m_aPatX;
    CDoubleArray m_aPatY;
    CDoubleArray m_aPatClass;
    CPen m_penClassOne{PenStyle::Solid, 1, Rgb(255, 0, 0)};
    CPen m_penClassOther{PenStyle::Solid, 1, Rgb(0, 0, 255)};
    double m_dMinX = 0.0;
    double m_dMinY = 0.0;
    double m_dMinOut = 0.0;
    double m_dMaxX = 0.0;
    double m_dMaxY = 0.0;
    double m_dMaxOut = 0.0;
    double m_dStepX = 1.0;
    double m_dStepY = 1.0;
    CDoubleArray m_aMapX;
    CDoubleArray m_aMapY;
    CDoubleArray m_aMapOut;
  };
  using COutput = std::function<double(double, double)>;

  // A copy of the state, taken under the lock. Any thread.
  CState Snapshot() const;

  // Replaces the pattern lists by the first input, second input and class of every pattern,
  // and empties the map lists; the caller shows the map. Any thread.
  void SetPatterns(CDoubleArray x, CDoubleArray y, CDoubleArray classes);
  // Shows the map (flag 1: extents and grid steps from the pattern lists) or the placeholder,
  // and requests a repaint. Any thread.
  void ShowMap(std::uint32_t flag);
  // Replaces the map lists by the output at every grid point (SampleGrid) and requests a
  // repaint. Any thread; the output function is called without the lock held.
  void Sample(const COutput& output);
  // Empties the pattern lists and the map lists. Any thread.
  void Clear();

  // Replaces the state's map lists by the output at every grid point of its extents and
  // steps, three steps beyond the patterns' extent on every side.
  static void SampleGrid(CState& state, const COutput& output);

  void OnPaint(CCanvas& canvas) override;
  // Paints a client area of the given size from a snapshot, as OnPaint does for the panel's own.
  void Draw(CCanvas& canvas, CSize client);
  CPainting SnapshotPainting() const override;
  // Paints a picture of the state into a client area of the given size; needs no panel.
  static void DrawState(const CState& state, CCanvas& canvas, CSize client);

  // The grid step for an extent: shrinks 1.0 by tenths until more than 250 cells fit; extents
  // above 1100 get a step of extent / kMaxCellsPerAxis, so a grid never exceeds that many
  // cells an axis (1100 / 1.1 is where the fixed step of 1.1 reaches it).
  static double GridStep(double extent);
  static constexpr std::size_t kMaxCellsPerAxis = 1000;
  // Grid points along an axis at most: the cells, the margin of three steps on either side,
  // and one for rounding in the repeated additions.
  static constexpr std::size_t kMaxSamplesPerAxis = kMaxCellsPerAxis + 8;

 private:
  using CMarkers = std::shared_ptr<const std::vector<CMapMarker>>;
  static CMapExtent ExtentOf(const CState& state);
  // Paints the map lists of the state and the markers (the state's pattern lists unused).
  static void DrawMap(const CState& state, std::span<const CMapMarker> markers, CCanvas& canvas,
                      CSize client);
  // The markers for the client size, placed again when the patterns, their extents or the
  // size changed since the last paint. Under the lock.
  CMarkers MarkersFor(CSize client) const;
  // The patterns or their extents changed. Under the lock.
  void ForgetMarkers() { m_markers.reset(); }

  mutable std::mutex m_lock;  // guards m_state and the markers
  CState m_state;
  mutable CMarkers m_markers;  // null until a paint places them
  mutable CSize m_markersClient;
};

constexpr const char* kClassMapPlaceholder = "Only for Two-Dimensional Classification";

}  // namespace quorvane
