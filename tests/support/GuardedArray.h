#pragma once
// An array of doubles handed to a parser as a span, with a sentinel on either side, so that a
// test sees any value stored outside the span.

#include <span>
#include <vector>

namespace quorvane {

class CGuardedArray {
 public:
  explicit CGuardedArray(std::size_t size) : m_values(size + 2, kGuard) {
    for (std::size_t i = 1; i <= size; ++i) m_values[i] = 0.0;
  }

  std::span<double> Span() { return {m_values.data() + 1, m_values.size() - 2}; }
  std::vector<double> Values() const { return {m_values.begin() + 1, m_values.end() - 1}; }
  bool GuardsIntact() const { return m_values.front() == kGuard && m_values.back() == kGuard; }

 private:
  static constexpr double kGuard = -777.25;
  std::vector<double> m_values;
};

}  // namespace quorvane
