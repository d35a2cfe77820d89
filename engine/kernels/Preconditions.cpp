/*
 * Tests sizes and conditions and, on a failure, prints one line to stderr and aborts, so control
 * returns only when the check held.
 */
#include "engine/kernels/Preconditions.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace quorvane {

// A longer array passes; a product that Product cannot form counts as a failure.
void RequireSize(std::span<const double> values, std::uint64_t rows, std::uint64_t columns,
                 const char* name) {
  std::size_t count = 0;
  if (COwnedArray::Product(rows, columns, count) && values.size() >= count) return;
  std::fprintf(stderr, "Quorvane: %s holds %zu values, fewer than %llu x %llu\n", name,
               values.size(), static_cast<unsigned long long>(rows),
               static_cast<unsigned long long>(columns));
  std::abort();
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "Quorvane: %s\n", what);
  std::abort();
}

}  // namespace quorvane
