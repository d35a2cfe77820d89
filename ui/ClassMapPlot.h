#pragma once
// The classification map: for a two-input classification data set, every training pattern as
// a marker coloured by class over a raster showing on which side of the middle of the class
// range the network's output falls; otherwise a grey placeholder. Callers fill the lists
// directly while holding m_lock; painting copies them under the lock and draws outside it.

#include <cstdint>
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
  void OnPaint(CCanvas& canvas) override;

  // The grid step for an extent: shrinks 1.0 by tenths until more than 250 cells fit; extents
  // above 1100 get a step of extent / 1000, so a grid never exceeds about 1000 cells an axis.
  static double GridStep(double extent);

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
