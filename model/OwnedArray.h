#pragma once
// One contiguous block of doubles, stored row by row, owned by the shared state. It is null
// until first allocated and is only ever replaced whole. Element access checks its index;
// kernels walk Data() for Size() elements.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace quorvane {

class COwnedArray {
 public:
  COwnedArray() = default;
  COwnedArray(COwnedArray&&) = default;
  COwnedArray& operator=(COwnedArray&&) = default;

  // Releases the block and allocates count zeroed doubles. On failure (no memory, or a count
  // whose byte size does not fit) the array is null and false results.
  bool Allocate(std::size_t count);
  void Release();

  bool IsNull() const { return !m_values; }
  std::size_t Size() const { return m_size; }
  double* Data() { return m_values.get(); }
  const double* Data() const { return m_values.get(); }

  double& operator[](std::size_t i) {
    CheckIndex(i);
    return m_values.get()[i];
  }
  const double& operator[](std::size_t i) const {
    CheckIndex(i);
    return m_values.get()[i];
  }

  // a * b as an element count, false when it does not fit.
  static bool Product(std::uint64_t a, std::uint64_t b, std::size_t& count);

 private:
  struct CFree {
    void operator()(double* p) const { std::free(p); }
  };
  void CheckIndex(std::size_t i) const;

  std::unique_ptr<double, CFree> m_values;
  std::size_t m_size = 0;
};

}  // namespace quorvane
