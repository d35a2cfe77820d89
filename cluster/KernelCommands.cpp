#include "cluster/KernelCommands.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

std::vector<std::size_t> InverseColumnBounds(std::size_t n, std::size_t parts) {
  constexpr std::size_t kGroup = 32;
  const std::size_t groups = (n + kGroup - 1) / kGroup;
  std::vector<std::size_t> bounds(parts + 1);
  for (std::size_t r = 0; r <= parts; ++r) bounds[r] = std::min(n, groups * r / parts * kGroup);
  return bounds;
}

std::vector<double> UpperElements(const double* Q, std::size_t M, std::size_t first,
                                  std::size_t last) {
  std::vector<double> values;
  for (std::size_t i = 0; i < last; ++i) {
    const double* row = Q + i * M;
    values.insert(values.end(), row + std::max(i, first), row + last);
  }
  return values;
}

bool PutUpperElements(std::span<const double> values, std::size_t M, std::size_t first,
                      std::size_t last, double* Q) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < last; ++i) count += last - std::max(i, first);
  if (values.size() != count || last > M) return false;
  const double* from = values.data();
  for (std::size_t i = 0; i < last; ++i) {
    const std::size_t k0 = std::max(i, first);
    std::copy(from, from + (last - k0), Q + i * M + k0);
    from += last - k0;
  }
  return true;
}

std::uint64_t Fingerprint(std::span<const double> values, std::uint64_t seed) {
  // Each 8-byte word mixed in turn: one multiply per word, far below a pass of the kernels.
  std::uint64_t h = seed ^ 0x9e3779b97f4a7c15ull;
  for (const double value : values) {
    std::uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    h = (h ^ word) * 0x100000001b3ull;
    h ^= h >> 29;
  }
  return h;
}

}  // namespace quorvane
