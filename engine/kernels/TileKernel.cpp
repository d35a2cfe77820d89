#include "engine/kernels/TileKernel.h"

#include <immintrin.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/kernels/Vector4.h"

namespace quorvane {

namespace {

// Each product is rounded and then added: no fused multiply-add, which would change the bits.
// Right's row b is read at right0 + b kRightStride (columns 0-3) and right1 + b kRightStride
// (columns 4-7): one packed panel of 8 (stride 8, right1 = right0 + 4) or two of 4 (stride 4).
template <bool kSubtract, std::size_t kRightStride>
inline __attribute__((always_inline)) void TileProducts(const double* __restrict left,
                                                        const double* __restrict right0,
                                                        const double* __restrict right1,
                                                        std::size_t depth, double* __restrict tile,
                                                        std::size_t stride) {
  V4 acc[kTileRows][2];
  for (std::size_t r = 0; r < kTileRows; ++r) {
    acc[r][0] = Load(tile + r * stride);
    acc[r][1] = Load(tile + r * stride + 4);
  }
#pragma GCC unroll 2
  for (std::size_t b = 0; b < depth; ++b) {
    const V4 r0 = Load(right0 + b * kRightStride);
    const V4 r1 = Load(right1 + b * kRightStride);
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
  TileProducts<false, kTileColumns>(left, right, right + 4, depth, tile, stride);
}

__attribute__((target("avx2"))) void AddSplitWide(const double* left, const double* right0,
                                                  const double* right1, std::size_t depth,
                                                  double* tile, std::size_t stride) {
  TileProducts<false, kTileRows>(left, right0, right1, depth, tile, stride);
}

__attribute__((target("avx2"))) void SubtractWide(const double* left, const double* right,
                                                  std::size_t depth, double* tile,
                                                  std::size_t stride) {
  TileProducts<true, kTileColumns>(left, right, right + 4, depth, tile, stride);
}

// Eight doubles, one AVX-512 register; like V4, only in always-inlined helpers. The helpers
// carry the kernel's target too: clang refuses a 512-bit vector passed to or from code without it.
typedef double V8 __attribute__((vector_size(64)));

inline __attribute__((always_inline, target("avx512f"))) V8 Load8(const double* p) {
  V8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline __attribute__((always_inline, target("avx512f"))) void Store8(double* p, V8 v) {
  std::memcpy(p, &v, sizeof v);
}

// Four doubles at `low`, then four at `high`: two loads and an insert (a copy through memory
// would stall every pattern's row).
inline __attribute__((always_inline, target("avx512f"))) V8 Load8Halves(const double* low,
                                                                        const double* high) {
  return __builtin_shufflevector(_mm256_loadu_pd(low), _mm256_loadu_pd(high), 0, 1, 2, 3, 4, 5, 6,
                                 7);
}

// The 8 x 8 tile in eight 512-bit accumulators: one load of the right row (its two halves) and
// eight broadcasts a pattern, twice the products of the 4 x 8 kernel per instruction.
// AVX-512F without FMA.
__attribute__((target("avx512f"))) void PairAddSplitWidest(
    const double* __restrict left0, const double* __restrict left1, const double* __restrict right0,
    const double* __restrict right1, std::size_t depth, double* __restrict tile,
    std::size_t stride) {
  constexpr std::size_t kRows = 2 * kTileRows;
  V8 acc[kRows];
  for (std::size_t r = 0; r < kRows; ++r) acc[r] = Load8(tile + r * stride);
#pragma GCC unroll 2
  for (std::size_t b = 0; b < depth; ++b) {
    const V8 columns = Load8Halves(right0 + b * kTileRows, right1 + b * kTileRows);
    const double* l0 = left0 + b * kTileRows;
    const double* l1 = left1 + b * kTileRows;
    for (std::size_t r = 0; r < kTileRows; ++r) {
      const V8 a = {l0[r], l0[r], l0[r], l0[r], l0[r], l0[r], l0[r], l0[r]};
      const V8 p = a * columns;
      acc[r] = acc[r] + p;
    }
    for (std::size_t r = 0; r < kTileRows; ++r) {
      const V8 a = {l1[r], l1[r], l1[r], l1[r], l1[r], l1[r], l1[r], l1[r]};
      const V8 p = a * columns;
      acc[kTileRows + r] = acc[kTileRows + r] + p;
    }
  }
  for (std::size_t r = 0; r < kRows; ++r) Store8(tile + r * stride, acc[r]);
}

VectorPath WidestSupported() {
  if (VectorPathSupported(VectorPath::kAvx512)) return VectorPath::kAvx512;
  if (VectorPathSupported(VectorPath::kAvx2)) return VectorPath::kAvx2;
  return VectorPath::kPlain;
}

// The path the environment asks for, when the processor runs it.
VectorPath StartPath() {
  VectorPath path = WidestSupported();
  if (const char* text = std::getenv("QUORVANE_VECTOR_PATH")) {
    VectorPath asked = path;
    if (std::strcmp(text, "plain") == 0) asked = VectorPath::kPlain;
    if (std::strcmp(text, "avx2") == 0) asked = VectorPath::kAvx2;
    if (std::strcmp(text, "avx512") == 0) asked = VectorPath::kAvx512;
    if (VectorPathSupported(asked)) path = asked;
  }
  return path;
}

std::atomic<VectorPath>& Active() {
  static std::atomic<VectorPath> path{StartPath()};
  return path;
}

}  // namespace

bool VectorPathSupported(VectorPath path) {
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  static const bool avx512 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
  }();
  switch (path) {
    case VectorPath::kPlain:
      return true;
    case VectorPath::kAvx2:
      return avx2;
    case VectorPath::kAvx512:
      return avx2 && avx512;
  }
  return false;
}

VectorPath ActiveVectorPath() { return Active().load(std::memory_order_relaxed); }

void SetVectorPath(VectorPath path) {
  if (VectorPathSupported(path)) Active().store(path, std::memory_order_relaxed);
}

bool UseAvx2Kernels() { return ActiveVectorPath() != VectorPath::kPlain; }

void TileAddProducts(const double* left, const double* right, std::size_t depth, double* tile,
                     std::size_t stride) {
  if (UseAvx2Kernels()) return AddWide(left, right, depth, tile, stride);
  TileProducts<false, kTileColumns>(left, right, right + 4, depth, tile, stride);
}

void TileAddSplitProducts(const double* left, const double* right0, const double* right1,
                          std::size_t depth, double* tile, std::size_t stride) {
  if (UseAvx2Kernels()) return AddSplitWide(left, right0, right1, depth, tile, stride);
  TileProducts<false, kTileRows>(left, right0, right1, depth, tile, stride);
}

void TilePairAddSplitProducts(const double* left0, const double* left1, const double* right0,
                              const double* right1, std::size_t depth, double* tile,
                              std::size_t stride) {
  if (ActiveVectorPath() == VectorPath::kAvx512)
    return PairAddSplitWidest(left0, left1, right0, right1, depth, tile, stride);
  TileAddSplitProducts(left0, right0, right1, depth, tile, stride);
  TileAddSplitProducts(left1, right0, right1, depth, tile + kTileRows * stride, stride);
}

void TileSubtractProducts(const double* left, const double* right, std::size_t depth, double* tile,
                          std::size_t stride) {
  if (UseAvx2Kernels()) return SubtractWide(left, right, depth, tile, stride);
  TileProducts<true, kTileColumns>(left, right, right + 4, depth, tile, stride);
}

}  // namespace quorvane
