/*
 * Turns two inputs and a class per pattern into a picture of pattern markers over a two-colour
 * raster. SetPatterns stores the lists, ShowMap derives extents and grid steps from them, and
 * Sample evaluates the output over that grid, so the calls belong in this order. The shared state
 * is read and changed under m_lock, while sampling and drawing work on local copies. Panel paints
 * reuse kept markers; pictures made through DrawState place their own.
 */
#include "ui/ClassMapPlot.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

struct CMinMax {
  double min;
  double max;
};

// The list must not be empty, because v[0] seeds both ends; ComputeExtents checks this before
// calling.
CMinMax Scan(const CDoubleArray& list) {
  const std::vector<double>& v = list.Values();
  CMinMax r{v[0], v[0]};
  for (double x : v) {
    if (x < r.min) r.min = x;
    if (x > r.max) r.max = x;
  }
  return r;
}

// Patterns that all share one value of an input get a unit extent around it, so the grid and
// the placement keep a width to work with.
void WidenFlat(double& min, double& max) {
  // Patterns that all have the value 2.0 come out as 1.5 to 2.5, an extent of 1.
  if (max - min > 1e-300) return;
  min -= 0.5;
  max += 0.5;
}

void ComputeExtents(CClassMapPlot::CState& s) {
  // With no patterns, or with input lists of different lengths, the earlier extents stay in place.
  if (s.m_aPatX.IsEmpty() || s.m_aPatY.GetSize() != s.m_aPatX.GetSize() || s.m_aPatClass.IsEmpty())
    return;
  CMinMax x = Scan(s.m_aPatX);
  CMinMax y = Scan(s.m_aPatY);
  // The class range is not widened as the inputs are: only its middle is used, as the threshold in
  // DrawMap, and nothing divides by it.
  CMinMax out = Scan(s.m_aPatClass);
  WidenFlat(x.min, x.max);
  WidenFlat(y.min, y.max);
  s.m_dMinX = x.min;
  s.m_dMaxX = x.max;
  s.m_dMinY = y.min;
  s.m_dMaxY = y.max;
  s.m_dMinOut = out.min;
  s.m_dMaxOut = out.max;
}

}  // namespace

// A zero, negative, infinite or NaN extent gives 1.0, so callers get a positive step.
double CClassMapPlot::GridStep(double extent) {
  if (!(extent > 0.0) || !std::isfinite(extent)) return 1.0;
  double s = 1.0;
  // For an extent of 240, 1.0 gives 240 cells and is cut to 0.9, which gives 266 and ends the
  // loop. The tenth added back below makes the step 0.99.
  if (extent <= 250.0)
    while (!(extent / s > 250.0)) s = s - s / 10.0;
  const double step = s + s / 10.0;
  // An extent of 300 skips the loop and gets 1.1; one of 2200 gets 2.2, which is 1000 cells.
  return extent > 1100.0 ? std::max(step, extent / kMaxCellsPerAxis) : step;
}

CClassMapPlot::CState CClassMapPlot::Snapshot() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_state;
}

void CClassMapPlot::SetPatterns(CDoubleArray x, CDoubleArray y, CDoubleArray classes) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_state.m_aPatX = std::move(x);
  m_state.m_aPatY = std::move(y);
  m_state.m_aPatClass = std::move(classes);
  // The kept markers were placed from the old lists, so they go in the same locked section that
  // replaces those lists.
  ForgetMarkers();
  m_state.m_aMapX.RemoveAll();
  m_state.m_aMapY.RemoveAll();
  m_state.m_aMapOut.RemoveAll();
}

void CClassMapPlot::ShowMap(std::uint32_t flag) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    CState& s = m_state;
    if (flag != 1) {
      // Hiding changes the flag alone; lists, extents and markers remain.
      s.m_bShow = 0;
    } else {
      // Extents come first, since the steps are computed from them, and markers depend on both.
      ComputeExtents(s);
      ForgetMarkers();
      s.m_dStepX = GridStep(s.m_dMaxX - s.m_dMinX);
      s.m_dStepY = GridStep(s.m_dMaxY - s.m_dMinY);
      // Inputs that overflowed to infinity leave no plane to draw.
      const bool finite =
          std::isfinite(s.m_dMaxX - s.m_dMinX) && std::isfinite(s.m_dMaxY - s.m_dMinY);
      // Inputs from -1e308 to 1e308 are finite themselves, but their difference overflows, so the
      // placeholder is shown.
      s.m_bShow = finite ? 1 : 0;
    }
  }
  // Requested after the lock is released: painting takes m_lock again, and a std::mutex is not
  // recursive.
  Invalidate();
}

void CClassMapPlot::Sample(const COutput& output) {
  // Only the extents and steps are taken, not the lists.
  CState grid;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    grid.m_dMinX = m_state.m_dMinX;
    grid.m_dMaxX = m_state.m_dMaxX;
    grid.m_dMinY = m_state.m_dMinY;
    grid.m_dMaxY = m_state.m_dMaxY;
    grid.m_dStepX = m_state.m_dStepX;
    grid.m_dStepY = m_state.m_dStepY;
  }
  SampleGrid(grid, output);
  {
    // The three lists are swapped in under one lock, so a paint cannot pair coordinates with
    // outputs of another sampling.
    std::lock_guard<std::mutex> lock(m_lock);
    m_state.m_aMapX = std::move(grid.m_aMapX);
    m_state.m_aMapY = std::move(grid.m_aMapY);
    m_state.m_aMapOut = std::move(grid.m_aMapOut);
  }
  Invalidate();
}

// With an extent of 2200 and a step of 2.2, an axis has 1000 cells, three more steps at either end
// and the closing point: 1007 samples, within the cap of 1008.
void CClassMapPlot::SampleGrid(CState& s, const COutput& output) {
  CDoubleArray mapX, mapY, mapOut;
  const double stepX = s.m_dStepX, stepY = s.m_dStepY;
  const double endX = s.m_dMaxX + 3 * stepX, endY = s.m_dMaxY + 3 * stepY;
  // Both coordinates advance by repeated addition. The counts stop a grid whose steps were
  // set beyond the cap, and a step below the coordinates' resolution ends its axis.
  std::size_t columns = 0;
  for (double x = s.m_dMinX - 3 * stepX; x <= endX && columns < kMaxSamplesPerAxis; ++columns) {
    std::size_t rows = 0;
    for (double y = s.m_dMinY - 3 * stepY; y <= endY && rows < kMaxSamplesPerAxis; ++rows) {
      mapX.Add(x);
      mapY.Add(y);
      mapOut.Add(output(x, y));
      const double next = y + stepY;
      // Near 1e17 neighbouring doubles lie 16 apart, so adding a step of 1 gives y again; without
      // this exit the same point would be sampled up to the cap.
      if (!(next > y)) break;
      y = next;
    }
    const double next = x + stepX;
    if (!(next > x)) break;
    x = next;
  }
  s.m_aMapX = std::move(mapX);
  s.m_aMapY = std::move(mapY);
  s.m_aMapOut = std::move(mapOut);
}

// The show flag and extents are kept and no repaint is requested.
void CClassMapPlot::Clear() {
  std::lock_guard<std::mutex> lock(m_lock);
  ForgetMarkers();
  for (CDoubleArray* list : {&m_state.m_aPatX, &m_state.m_aPatY, &m_state.m_aPatClass,
                             &m_state.m_aMapX, &m_state.m_aMapY, &m_state.m_aMapOut})
    list->RemoveAll();
}

void CClassMapPlot::OnPaint(CCanvas& canvas) {
  Draw(canvas, View() ? View()->ClientSize() : CSize{});
}

void CClassMapPlot::Draw(CCanvas& canvas, CSize client) {
  CState picture;
  CMarkers markers;
  {
    // The placeholder needs none of the lists, which may still hold an earlier data set's map;
    // the map needs the markers, not the patterns they come from.
    std::lock_guard<std::mutex> lock(m_lock);
    const CState& s = m_state;
    picture.m_bShow = s.m_bShow;
    if (s.m_bShow) {
      // The shared pointer keeps this marker list alive for the drawing below, even if
      // ForgetMarkers drops the member meanwhile.
      markers = MarkersFor(client);
      picture.m_penClassOne = s.m_penClassOne;
      picture.m_penClassOther = s.m_penClassOther;
      picture.m_dMinX = s.m_dMinX;
      picture.m_dMinY = s.m_dMinY;
      picture.m_dMinOut = s.m_dMinOut;
      picture.m_dMaxX = s.m_dMaxX;
      picture.m_dMaxY = s.m_dMaxY;
      picture.m_dMaxOut = s.m_dMaxOut;
      picture.m_dStepX = s.m_dStepX;
      picture.m_dStepY = s.m_dStepY;
      picture.m_aMapX = s.m_aMapX;
      picture.m_aMapY = s.m_aMapY;
      picture.m_aMapOut = s.m_aMapOut;
    }
  }
  // Null markers mean the placeholder, because MarkersFor returns a list even when there are no
  // patterns.
  if (!markers) {
    DrawState(picture, canvas, client);
    return;
  }
  DrawMap(picture, *markers, canvas, client);
}

CClassMapPlot::CMarkers CClassMapPlot::MarkersFor(CSize client) const {
  if (!m_markers || !(m_markersClient == client)) {
    const CState& s = m_state;
    // Builds a new list instead of refilling the old one, which a paint may still be reading
    // outside the lock.
    m_markers = std::make_shared<const std::vector<CMapMarker>>(
        VisibleMarkers(CMapPlacement(ExtentOf(s), client), client, s.m_aPatX.Values(),
                       s.m_aPatY.Values(), s.m_aPatClass.Values()));
    m_markersClient = client;
  }
  return m_markers;
}

// The painting owns a full copy of the state, so later data changes do not alter it and it can be
// drawn at another size.
CPlot::CPainting CClassMapPlot::SnapshotPainting() const {
  return [state = Snapshot()](CCanvas& canvas, CSize client) { DrawState(state, canvas, client); };
}

CMapExtent CClassMapPlot::ExtentOf(const CState& s) {
  // Positional: CMapExtent wants each input's minimum and maximum side by side, while CState
  // groups minimums and maximums.
  return CMapExtent{s.m_dMinX, s.m_dMaxX, s.m_dMinY, s.m_dMaxY, s.m_dStepX, s.m_dStepY};
}

void CClassMapPlot::DrawState(const CState& s, CCanvas& canvas, CSize size) {
  if (s.m_bShow == 0) {
    const CRect client{0, 0, size.cx, size.cy};
    canvas.FillRect(client, Rgb(197, 197, 197));
    canvas.SelectFont(CFontSpec{"Times New Roman", 10});
    canvas.SetTextColor(Rgb(0, 0, 0));
    canvas.SetTransparentText(true);
    canvas.DrawTextCentered(
        CRect{client.left, client.top + client.Width() / 3, client.right, client.bottom},
        kClassMapPlaceholder);
    return;
  }
  DrawMap(s,
          VisibleMarkers(CMapPlacement(ExtentOf(s), size), size, s.m_aPatX.Values(),
                         s.m_aPatY.Values(), s.m_aPatClass.Values()),
          canvas, size);
}

void CClassMapPlot::DrawMap(const CState& s, std::span<const CMapMarker> markers, CCanvas& canvas,
                            CSize size) {
  // Local spans, so the lists' ends need no reloading after every (virtual) canvas call.
  const std::span<const double> mapX(s.m_aMapX.Values()), mapY(s.m_aMapY.Values()),
      mapOut(s.m_aMapOut.Values());
  // Classes 0 and 1 give 0.5; an output of exactly 0.5 is not above it and is painted cyan.
  const double threshold = (s.m_dMaxOut + s.m_dMinOut) * 0.5;
  const CMapPlacement placement(ExtentOf(s), size);

  canvas.FillRect(CRect{0, 0, size.cx, size.cy}, Rgb(255, 255, 255));
  const std::size_t cells = std::min({mapX.size(), mapY.size(), mapOut.size()});
  // The raster goes down before the markers, which would otherwise be painted over.
  for (std::size_t i = 0; i < cells; ++i) {
    const CPoint p = placement.Place(mapX[i], mapY[i]);
    canvas.SetPixel(p.x, p.y, mapOut[i] > threshold ? Rgb(255, 255, 0) : Rgb(0, 255, 255));
  }
  // Pen and brush change only where the figure does.
  bool circleTools = false, squareTools = false;
  for (const CMapMarker& m : markers) {
    // The reach of two pixels has to agree with kMarkerReach in ClassMapMarkers.cpp, which decides
    // which markers can touch the client area.
    const CRect marker{m.at.x - 2, m.at.y - 2, m.at.x + 2, m.at.y + 2};
    if (m.circle) {
      if (!circleTools) {
        canvas.SelectPen(s.m_penClassOne);
        canvas.SelectBrush(Rgb(255, 0, 0));
        circleTools = true;
        squareTools = false;
      }
      canvas.Ellipse(marker);
    } else {
      if (!squareTools) {
        canvas.SelectPen(s.m_penClassOther);
        canvas.SelectBrush(Rgb(0, 0, 255));
        squareTools = true;
        circleTools = false;
      }
      canvas.Rectangle(marker);
    }
  }
}

}  // namespace quorvane
