#include "results/TestGrid.h"

#include <cmath>

namespace quorvane {

double CGridAxis::At(std::uint32_t i) const {
  if (m_nPoints < 2) return m_dMin;
  const double step = (m_dMax - m_dMin) / (m_nPoints - 1);
  return m_dMin + i * step;
}

bool CGridAxis::IsFinite() const {
  if (m_nPoints < 2) return std::isfinite(m_dMin);
  const double step = (m_dMax - m_dMin) / (m_nPoints - 1);
  // The points run between the first and the last, so those two stand for all of them.
  return std::isfinite(step) && std::isfinite(At(0)) && std::isfinite(At(m_nPoints - 1));
}

std::size_t CTestGrid::Count() const {
  std::size_t count = 1;
  for (const CGridAxis& axis : m_axes) count *= axis.m_nPoints;
  return count;
}

void CTestGrid::At(std::size_t k, double* inputs) const {
  // The last axis runs fastest.
  for (std::size_t a = m_axes.size(); a-- > 0;) {
    const std::uint32_t points = m_axes[a].m_nPoints;
    inputs[a] = m_axes[a].At(static_cast<std::uint32_t>(k % points));
    k /= points;
  }
}

}  // namespace quorvane
