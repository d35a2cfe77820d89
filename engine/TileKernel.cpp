#include "engine/TileKernel.h"

#include <cstring>

#include "engine/Vector4.h"

namespace quorvane {

namespace {

// Each product is rounded and then added: no fused multiply-add, which would change the bits.
template <bool kSubtract>
inline __attribute__((always_inline)) void TileProducts(const double* __restrict left,
                                                        const double* __restrict right,
                                                        std::size_t depth, double* __restrict tile,
                                                        std::size_t stride) {
  V4 acc[kTileRows][2];
  for (std::size_t r = 0; r < kTileRows; ++r) {
    acc[r][0] = Load(tile + r * stride);
    acc[r][1] = Load(tile + r * stride + 4);
  }
#pragma GCC unroll 2
  for (std::size_t b = 0; b < depth; ++b) {
    const V4 r0 = Load(right + b * kTileColumns);
    const V4 r1 = Load(right + b * kTileColumns + 4);
    const double* l = left + b * kTileRows;
    for (std::size_t r = 0; r < kTileRows; ++r) {
      const V4 a = {l[r], l[r], l[r], l[r]};
      const V4 p0 = a * r0;
      const V4 p1 = a * r1;
      if constexpr (kSubtract) {
        acc[r][0] = acc[r][0] - p0;
        acc[r][1] = acc[r][1] - p1;
      } else {
        acc[r][0] = acc[r][0] + p0;
        acc[r][1] = acc[r][1] + p1;
      }
    }
  }
  for (std::size_t r = 0; r < kTileRows; ++r) {
    Store(tile + r * stride, acc[r][0]);
    Store(tile + r * stride + 4, acc[r][1]);
  }
}

// AVX2 without FMA: these may use wide registers but never fuse a multiply and an add. The
// choice is made at run time by a plain test rather than an ifunc, which the sanitizers' early
// start-up cannot run.
__attribute__((target("avx2"))) void AddWide(const double* left, const double* right,
                                             std::size_t depth, double* tile, std::size_t stride) {
  TileProducts<false>(left, right, depth, tile, stride);
}

__attribute__((target("avx2"))) void SubtractWide(const double* left, const double* right,
                                                  std::size_t depth, double* tile,
                                                  std::size_t stride) {
  TileProducts<true>(left, right, depth, tile, stride);
}

}  // namespace

bool CpuHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

void TileAddProducts(const double* left, const double* right, std::size_t depth, double* tile,
                     std::size_t stride) {
  if (CpuHasAvx2()) return AddWide(left, right, depth, tile, stride);
  TileProducts<false>(left, right, depth, tile, stride);
}

void TileSubtractProducts(const double* left, const double* right, std::size_t depth, double* tile,
                          std::size_t stride) {
  if (CpuHasAvx2()) return SubtractWide(left, right, depth, tile, stride);
  TileProducts<true>(left, right, depth, tile, stride);
}

}  // namespace quorvane
