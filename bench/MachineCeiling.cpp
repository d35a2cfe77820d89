/*
 * Gives each thread one buffer holding both operands and the result tile, then repeats the tile
 * kernel on it through ParallelFor.
 */
#include "MachineCeiling.h"

#include <benchmark/benchmark.h>

#include <cstddef>

#include "engine/kernels/ThreadPool.h"
#include "engine/kernels/TileKernel.h"

namespace quorvane {

namespace {

constexpr std::size_t kDepth = 256;

}  // namespace

CCeilingWork::CCeilingWork(unsigned threads) : m_work(threads) {
  // The 64 extra doubles hold the result tile, so kTileRows * kTileColumns must not exceed 64.
  for (std::vector<double>& w : m_work) w.assign(kDepth * (kTileRows + kTileColumns) + 64, 0.001);
}

void CCeilingWork::Run(int calls) {
  ParallelFor(m_work.size(), [&](std::size_t t) {
    double* w = m_work[t].data();
    double* tile = w + kDepth * (kTileRows + kTileColumns);
    for (int i = 0; i < calls; ++i)
      TileAddProducts(w, w + kDepth * kTileRows, kDepth, tile, kTileColumns);
  });
  benchmark::DoNotOptimize(m_work[0].data());
}

}  // namespace quorvane
