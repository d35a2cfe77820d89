#include "engine/kernels/ParallelCopy.h"

#include <algorithm>

#include "engine/kernels/ThreadPool.h"

namespace quorvane {

namespace {

// Elements of one task: 256 KiB, whole cache lines when the array starts on one.
constexpr std::size_t kStretch = 32768;

template <class Write>
void InStretches(std::size_t count, Write write) {
  ParallelForWork((count + kStretch - 1) / kStretch, double(count), [&](std::size_t task) {
    const std::size_t first = task * kStretch;
    write(first, std::min(kStretch, count - first));
  });
}

}  // namespace

void ParallelCopy(const double* from, std::size_t count, double* to) {
  InStretches(count,
              [&](std::size_t first, std::size_t n) { std::copy_n(from + first, n, to + first); });
}

void ParallelFill(double* to, std::size_t count, double value) {
  InStretches(count, [&](std::size_t first, std::size_t n) { std::fill_n(to + first, n, value); });
}

}  // namespace quorvane
