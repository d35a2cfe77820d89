#include "model/OwnedArray.h"

#include <cstdio>
#include <limits>

namespace quorvane {

bool COwnedArray::Allocate(std::size_t count) {
  Release();
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(double)) return false;
  // calloc hands out zeroed pages lazily, so a large block costs nothing until it is used.
  void* block = std::calloc(count == 0 ? 1 : count, sizeof(double));
  if (!block) return false;
  m_values.reset(static_cast<double*>(block));
  m_size = count;
  return true;
}

void COwnedArray::Release() {
  m_values.reset();
  m_size = 0;
}

bool COwnedArray::Product(std::uint64_t a, std::uint64_t b, std::size_t& count) {
  if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) return false;
  count = static_cast<std::size_t>(a * b);
  return true;
}

void COwnedArray::CheckIndex(std::size_t i) const {
  if (i < m_size) return;
  std::fprintf(stderr, "Quorvane: index %zu outside an array of %zu values\n", i, m_size);
  std::abort();
}

}  // namespace quorvane
