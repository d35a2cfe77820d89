#pragma once
// Copies and fills of large arrays shared out among the engine's threads in stretches of
// consecutive elements; each element is written once, as by std::copy_n and std::fill_n, and
// arrays too small to share are done on the calling thread. The arrays must not overlap.

#include <cstddef>

namespace quorvane {

void ParallelCopy(const double* from, std::size_t count, double* to);
void ParallelFill(double* to, std::size_t count, double value);

}  // namespace quorvane
