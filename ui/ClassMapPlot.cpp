#include "ui/ClassMapPlot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/PlotPixels.h"

namespace {

struct CMinMax {
  double min;
  double max;
};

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
  if (max - min > 1e-300) return;
  min -= 0.5;
  max += 0.5;
}

}  // namespace

CClassMapPlot::CClassMapPlot()
    : m_penClassOne{PenStyle::Solid, 1, Rgb(255, 0, 0)},
      m_penClassOther{PenStyle::Solid, 1, Rgb(0, 0, 255)} {}

double CClassMapPlot::GridStep(double extent) {
  if (!(extent > 0.0) || !std::isfinite(extent)) return 1.0;
  double s = 1.0;
  if (extent <= 250.0)
    while (!(extent / s > 250.0)) s = s - s / 10.0;
  const double step = s + s / 10.0;
  return extent > 1100.0 ? std::max(step, extent / kMaxCellsPerAxis) : step;
}

void CClassMapPlot::ComputeExtents() {
  if (m_aPatX.IsEmpty() || m_aPatY.GetSize() != m_aPatX.GetSize() || m_aPatClass.IsEmpty()) return;
  CMinMax x = Scan(m_aPatX);
  CMinMax y = Scan(m_aPatY);
  CMinMax out = Scan(m_aPatClass);
  WidenFlat(x.min, x.max);
  WidenFlat(y.min, y.max);
  m_dMinX = x.min;
  m_dMaxX = x.max;
  m_dMinY = y.min;
  m_dMaxY = y.max;
  m_dMinOut = out.min;
  m_dMaxOut = out.max;
}

void CClassMapPlot::ShowMap(std::uint32_t flag) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (flag != 1) {
      m_bShow = 0;
    } else {
      ComputeExtents();
      m_dStepX = GridStep(m_dMaxX - m_dMinX);
      m_dStepY = GridStep(m_dMaxY - m_dMinY);
      // Inputs that overflowed to infinity leave no plane to draw.
      const bool finite = std::isfinite(m_dMaxX - m_dMinX) && std::isfinite(m_dMaxY - m_dMinY);
      m_bShow = finite ? 1 : 0;
    }
  }
  Invalidate();
}

void CClassMapPlot::Sample(const std::function<double(double, double)>& output) {
  double minX, maxX, minY, maxY, stepX, stepY;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    minX = m_dMinX;
    maxX = m_dMaxX;
    minY = m_dMinY;
    maxY = m_dMaxY;
    stepX = m_dStepX;
    stepY = m_dStepY;
  }
  CDoubleArray mapX, mapY, mapOut;
  const double endX = maxX + 3 * stepX, endY = maxY + 3 * stepY;
  // Both coordinates advance by repeated addition. The counts stop a grid whose steps were
  // set beyond the cap, and a step below the coordinates' resolution ends its axis.
  std::size_t columns = 0;
  for (double x = minX - 3 * stepX; x <= endX && columns < kMaxSamplesPerAxis; ++columns) {
    std::size_t rows = 0;
    for (double y = minY - 3 * stepY; y <= endY && rows < kMaxSamplesPerAxis; ++rows) {
      mapX.Add(x);
      mapY.Add(y);
      mapOut.Add(output(x, y));
      const double next = y + stepY;
      if (!(next > y)) break;
      y = next;
    }
    const double next = x + stepX;
    if (!(next > x)) break;
    x = next;
  }
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_aMapX = std::move(mapX);
    m_aMapY = std::move(mapY);
    m_aMapOut = std::move(mapOut);
  }
  Invalidate();
}

void CClassMapPlot::OnPaint(CCanvas& canvas) {
  Draw(canvas, View() ? View()->ClientSize() : CSize{});
}

void CClassMapPlot::Draw(CCanvas& canvas, CSize size) {
  const CRect client{0, 0, size.cx, size.cy};

  std::unique_lock<std::mutex> lock(m_lock);
  if (m_bShow == 0) {
    lock.unlock();
    canvas.FillRect(client, Rgb(197, 197, 197));
    canvas.SelectFont(CFontSpec{"Times New Roman", 10});
    canvas.SetTextColor(Rgb(0, 0, 0));
    canvas.SetTransparentText(true);
    canvas.DrawTextCentered(
        CRect{client.left, client.top + client.Width() / 3, client.right, client.bottom},
        kClassMapPlaceholder);
    return;
  }
  const std::vector<double> mapX = m_aMapX.Values(), mapY = m_aMapY.Values(),
                            mapOut = m_aMapOut.Values();
  const std::vector<double> patX = m_aPatX.Values(), patY = m_aPatY.Values(),
                            patClass = m_aPatClass.Values();
  const double minX = m_dMinX, maxX = m_dMaxX, minY = m_dMinY, maxY = m_dMaxY;
  const double stepX = m_dStepX, stepY = m_dStepY;
  const double threshold = (m_dMaxOut + m_dMinOut) * 0.5;
  const CPen penOne = m_penClassOne, penOther = m_penClassOther;
  lock.unlock();

  canvas.FillRect(client, Rgb(255, 255, 255));
  const double nx = std::trunc((maxX - minX) / stepX);
  const double ny = std::trunc((maxY - minY) / stepY);
  const int ox = TruncToPixel((client.right - nx - client.left) / 2);
  const int oy = TruncToPixel((client.bottom - client.top - ny) / 2);
  auto place = [&](double x, double y) {
    return CPoint{client.left + TruncToPixel((x - minX) * nx / (maxX - minX)) + ox,
                  client.bottom - TruncToPixel((y - minY) * ny / (maxY - minY)) - oy};
  };

  const std::size_t cells = std::min({mapX.size(), mapY.size(), mapOut.size()});
  for (std::size_t i = 0; i < cells; ++i) {
    CPoint p = place(mapX[i], mapY[i]);
    canvas.SetPixel(p.x, p.y, mapOut[i] > threshold ? Rgb(255, 255, 0) : Rgb(0, 255, 255));
  }
  const std::size_t patterns = std::min({patX.size(), patY.size(), patClass.size()});
  for (std::size_t i = 0; i < patterns; ++i) {
    CPoint p = place(patX[i], patY[i]);
    const CRect marker{p.x - 2, p.y - 2, p.x + 2, p.y + 2};
    if (patClass[i] == 1.0) {
      canvas.SelectPen(penOne);
      canvas.SelectBrush(Rgb(255, 0, 0));
      canvas.Ellipse(marker);
    } else {
      canvas.SelectPen(penOther);
      canvas.SelectBrush(Rgb(0, 0, 255));
      canvas.Rectangle(marker);
    }
  }
}
