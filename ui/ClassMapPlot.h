#pragma once
// The classification map: for a two-input classification data set, every training pattern as
// a marker coloured by class over a raster showing on which side of the middle of the class
// range the network's output falls; otherwise a grey placeholder. Callers fill the pattern
// lists directly while holding m_lock; Sample builds the map lists outside the lock and swaps
// them in; painting copies the lists under the lock and draws outside it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "model/DoubleArray.h"
#include "platform/Canvas.h"
#include "platform/Panel.h"

class CClassMapPlot : public CPanel {
 public:
  CClassMapPlot();

  // Shows the map (flag 1: extents and grid steps from the pattern lists) or the placeholder,
  // and requests a repaint.
  void ShowMap(std::uint32_t flag);
  // Replaces the map lists by the output at every grid point, three steps beyond the
  // patterns' extent on every side, and requests a repaint. Any thread; the output function
  // is called without the lock held.
  void Sample(const std::function<double(double, double)>& output);

  void OnPaint(CCanvas& canvas) override;
  // Paints a client area of the given size, as OnPaint does for the panel's own.
  void Draw(CCanvas& canvas, CSize client);

  // The grid step for an extent: shrinks 1.0 by tenths until more than 250 cells fit; extents
  // above 1100 get a step of extent / kMaxCellsPerAxis, so a grid never exceeds that many
  // cells an axis (1100 / 1.1 is where the fixed step of 1.1 reaches it).
  static double GridStep(double extent);
  static constexpr std::size_t kMaxCellsPerAxis = 1000;
  // Grid points along an axis at most: the cells, the margin of three steps on either side,
  // and one for rounding in the repeated additions.
  static constexpr std::size_t kMaxSamplesPerAxis = kMaxCellsPerAxis + 8;

  std::mutex m_lock;  // guards every field below
  std::uint32_t m_bShow = 0;
  CDoubleArray m_aPatX;
  CDoubleArray m_aPatY;
  CDoubleArray m_aPatClass;
  CPen m_penClassOne;
  CPen m_penClassOther;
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

 private:
  void ComputeExtents();
};

constexpr const char* kClassMapPlaceholder = "Only for Two-Dimensional Classification";
