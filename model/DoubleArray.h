#pragma once
// A growable list of doubles: the error histories of a run and the point lists of the plots.

#include <cstddef>
#include <vector>

namespace quorvane {

class CDoubleArray {
 public:
  std::size_t GetSize() const { return m_values.size(); }
  bool IsEmpty() const { return m_values.empty(); }
  void SetSize(std::size_t size) { m_values.resize(size); }
  void Add(double value) { m_values.push_back(value); }
  void RemoveAll() { m_values.clear(); }
  double& operator[](std::size_t i) { return m_values.at(i); }
  double operator[](std::size_t i) const { return m_values.at(i); }
  const std::vector<double>& Values() const { return m_values; }

 private:
  std::vector<double> m_values;
};

}  // namespace quorvane
