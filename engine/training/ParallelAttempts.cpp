#include "engine/training/ParallelAttempts.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "engine/kernels/KernelPeers.h"
#include "engine/kernels/LUInverse.h"
#include "engine/kernels/LUSolve.h"
#include "engine/kernels/ThreadPool.h"

namespace quorvane {

namespace {

// Attempts computed together at most: iterations of the Second Order step mostly take one to
// three, so a fourth is seldom used and more only cost cores and memory.
constexpr std::size_t kMostAtOnce = 3;
// Orders between which attempts side by side beat one attempt after the other on all threads.
// Below, an attempt's work does not pay the wake-ups of two loops: on 569 patterns of 30 inputs
// on a loaded 15-core machine, growth steps at M = 65 to 161 took 1.3 to 2 times as long with
// attempts side by side, and from M = 193 less time.
constexpr std::size_t kLeastOrder = 180;
constexpr std::size_t kMostOrder = 640;

// The first columns of the inverse's pieces and M after them, for `attempts` inverses on
// `threads`: about two pieces a thread, each of whole groups of the inverse's 32 columns and of
// about equal work (column k's forward substitution takes about (M - k)^2 / 2 multiply-adds and
// its back substitution M^2 / 2, the pivots seldom moving a column far).
std::vector<std::size_t> ColumnPieces(std::size_t M, std::size_t threads, std::size_t attempts) {
  constexpr std::size_t kGroup = 32;
  const std::size_t groups = (M + kGroup - 1) / kGroup;
  const std::size_t wanted =
      std::clamp<std::size_t>((2 * threads + attempts - 1) / attempts, 1, groups);
  auto work = [M](std::size_t k) {
    const double rest = double(M - k);
    return rest * rest / 2 + double(M) * double(M) / 2;
  };
  double total = 0.0;
  for (std::size_t k = 0; k < M; ++k) total += work(k);
  std::vector<std::size_t> bounds{0};
  double done = 0.0;
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t k = g * kGroup; k < std::min(M, (g + 1) * kGroup); ++k) done += work(k);
    if (done >= total * double(bounds.size()) / double(wanted) || g + 1 == groups)
      bounds.push_back(std::min(M, (g + 1) * kGroup));
  }
  return bounds;
}

}  // namespace

std::size_t CParallelAttempts::WidthFor(std::size_t M) {
  if (M < kLeastOrder || M > kMostOrder || KernelPeers()) return 1;
  return std::min<std::size_t>(EngineThreads(), kMostAtOnce);
}

double CParallelAttempts::ExtraDoubles(std::size_t M, std::size_t width) {
  // Each attempt beyond the state's has its matrices, its vector and, on its thread, the
  // decomposition's work.
  const double m = double(M);
  return double(width - 1) * (2.0 * m * m + m + double(LUdcmpWorkDoubles(M)));
}

bool CParallelAttempts::Reserve(std::size_t M, std::size_t width) {
  try {
    m_slots.resize(width - 1);
    for (CSlot& slot : m_slots) {
      slot.hessian.resize(M * M);
      slot.inverse.resize(M * M);
      slot.params.resize(M);
    }
    m_perms.resize(width);
    for (std::vector<std::size_t>& perm : m_perms) perm.resize(M);
    m_ready.assign(width, 0);
    return true;
  } catch (const std::bad_alloc&) {
    Release();
    return false;
  }
}

void CParallelAttempts::Release() {
  m_slots = std::vector<CSlot>();
  m_perms = std::vector<std::vector<std::size_t>>();
  m_ready = std::vector<char>(1, 0);
}

double CParallelAttempts::HeldDoubles() const {
  double held = 0.0;
  for (const CSlot& slot : m_slots)
    held += double(slot.hessian.size() + slot.inverse.size() + slot.params.size());
  return held;
}

void CParallelAttempts::Compute(std::size_t M, const CDampedStepArrays& first,
                                std::span<const double> mus, CCancelFlag cancel) {
  const std::size_t count = mus.size();
  m_ready.assign(Width(), 0);
  auto arraysOf = [&](std::size_t i) {
    CDampedStepArrays arrays = first;
    if (i > 0) {
      CSlot& slot = m_slots[i - 1];
      arrays.hessian = slot.hessian;
      arrays.inverse = slot.inverse;
      arrays.params = slot.params;
    }
    return arrays;
  };
  // Two loops of a few long tasks, whatever the small steps' serial rule says of the many
  // short loops of the rest; each task's own loops run on its thread.
  const CSerialLoops shared(false);
  // Each attempt's damped matrix decomposed whole on one thread.
  ParallelFor(count, [&](std::size_t i) {
    const CDampedStepArrays arrays = arraysOf(i);
    DampMatrix(M, arrays.savedHessian, mus[i], arrays.hessian);
    try {
      m_ready[i] = LUdcmp(arrays.hessian.data(), M, m_perms[i].data(), cancel);
    } catch (const CSingularMatrixError&) {
      // The caller decomposes it again on its own and meets the error where it belongs.
    }
  });
  // The inverses in pieces of columns, so that every thread has a share of the longest work;
  // whoever solves an attempt's last piece takes its step.
  const std::vector<std::size_t> bounds = ColumnPieces(M, EngineThreads(), count);
  const std::size_t pieces = bounds.size() - 1;
  std::vector<std::atomic<std::size_t>> unsolved(count);
  std::vector<std::atomic<bool>> failed(count);
  for (std::size_t i = 0; i < count; ++i) unsolved[i] = pieces;
  ParallelFor(count * pieces, [&](std::size_t task) {
    const std::size_t i = task / pieces, piece = task % pieces;
    if (!m_ready[i]) return;
    const CDampedStepArrays arrays = arraysOf(i);
    if (!LUInverseColumns(arrays.hessian.data(), M, m_perms[i].data(), bounds[piece],
                          bounds[piece + 1], arrays.inverse.data(), cancel))
      failed[i] = true;
    // Acquire and release, so that the last one sees every piece's columns.
    if (unsolved[i].fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (failed[i])
      m_ready[i] = 0;
    else
      StepFromInverse(M, arrays);
  });
}

}  // namespace quorvane
