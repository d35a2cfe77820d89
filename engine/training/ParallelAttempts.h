#pragma once
// The damped steps of an iteration's next attempts computed at once, one attempt per thread:
// where the inverse of an order is too small for the engine's threads to share well, several
// attempts side by side cost about the time of one, and an iteration seldom needs more than the
// few computed together. Each attempt runs whole on one thread with the bits ComputeDampedStep
// gives anywhere; the caller takes them in order and goes on serially from one that met a
// singular matrix or found no memory.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/kernels/Cancellation.h"
#include "engine/training/DampedStep.h"

namespace quorvane {

class CParallelAttempts {
 public:
  // The attempts worth computing at once for an M x M step on the engine's threads: 1 (each
  // attempt alone, its kernels shared) on one thread, while kernel peers take the inverse, and
  // for orders too small to pay a loop or large enough for one inverse to use the threads.
  static std::size_t WidthFor(std::size_t M);
  // The doubles that `width` attempts at once take beside the state's arrays and the calling
  // thread's work.
  static double ExtraDoubles(std::size_t M, std::size_t width);

  // Work for `width` attempts at once at order M; blocks of that size already held are kept.
  // False when they cannot be allocated: nothing is held then, and the width is 1.
  bool Reserve(std::size_t M, std::size_t width);
  void Release();
  std::size_t Width() const { return m_slots.size() + 1; }
  // The doubles held now.
  double HeldDoubles() const;

  // The attempts of mus (at most Width() of them) from `first`'s saved matrix, gradient and
  // vector: the first into `first`'s work arrays and vector, the others into work of their own.
  // CTrainingCancelled from any of them is thrown here after all have ended.
  void Compute(std::size_t M, const CDampedStepArrays& first, std::span<const double> mus,
               CCancelFlag cancel);
  // Whether attempt i of the last Compute has its vector (not after a singular matrix or a
  // lack of memory), and, for i >= 1, that vector.
  bool Ready(std::size_t i) const { return m_ready[i]; }
  std::span<const double> Params(std::size_t i) const { return m_slots[i - 1].params; }

 private:
  struct CSlot {
    std::vector<double> hessian;  // Q + mu I, then its LU factors
    std::vector<double> inverse;
    std::vector<double> params;
  };
  std::vector<CSlot> m_slots;                     // attempts 1 .. Width() - 1 of a Compute
  std::vector<std::vector<std::size_t>> m_perms;  // the pivots of every attempt
  std::vector<char> m_ready;
};

}  // namespace quorvane
