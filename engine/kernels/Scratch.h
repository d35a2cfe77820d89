#pragma once
// Work memory that a thread keeps between kernel calls: it grows on demand and is never
// returned, so kernels called once per attempt do not fault fresh pages in on every call (the
// faults of many threads at once serialise in the kernel). Each thread reaches its own buffers
// through a thread_local CScratch; the contents are whatever the last user left.

#include <cstddef>
#include <new>
#include <vector>

namespace quorvane {

class CScratch {
 public:
  // At least `count` doubles, or null when they cannot be allocated.
  double* Get(std::size_t count) {
    if (m_values.size() < count) {
      // The old block goes first: its contents need not survive, and both at once could be
      // more than the memory checked for.
      m_values = std::vector<double>();
      try {
        m_values.assign(count, 0.0);
      } catch (const std::bad_alloc&) {
        m_values = std::vector<double>();
        return nullptr;
      }
    }
    return m_values.data();
  }
  // The doubles held now.
  std::size_t Held() const { return m_values.size(); }

 private:
  std::vector<double> m_values;
};

}  // namespace quorvane
