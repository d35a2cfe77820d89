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

void CGrid2D::At(std::size_t k, double* inputs) const {
  inputs[0] = m_x.At(static_cast<std::uint32_t>(k / m_y.m_nPoints));
  inputs[1] = m_y.At(static_cast<std::uint32_t>(k % m_y.m_nPoints));
}

}  // namespace quorvane
