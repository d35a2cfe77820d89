#pragma once
// The activations phi(p, h) that the last error evaluation on this thread computed, kept with a
// copy of everything they depend on (the inputs and the units' input weights, centers and
// widths), so that a builder on the same thread for the same values takes them instead of
// computing every exponential again: the same expression of the same values, so the same bits.
// Anything that differs by one bit, another thread, or a set too large to keep finds none.

#include <cstddef>
#include <vector>

#include "engine/kernels/Views.h"

namespace quorvane {

class CActivationCache {
 public:
  // Room for the P x H activations of (data, network), forgetting the ones held: the caller
  // writes them all and then calls Complete. Null when there are none (no units or patterns),
  // they would exceed kMaxValues, or memory is short: nothing is kept then.
  double* Begin(const CDataView& data, const CNetworkView& network);
  // The activations written since Begin are whole.
  void Complete() { m_bComplete = true; }
  // The activations (row p at p H) when the complete ones held are those of (data, network),
  // compared bit for bit; else null.
  const double* Find(const CDataView& data, const CNetworkView& network) const;

  // At most this many activations are kept (128 MiB).
  static constexpr std::size_t kMaxValues = std::size_t{1} << 24;

 private:
  bool m_bComplete = false;
  std::size_t m_patterns = 0;
  std::size_t m_inputs = 0;
  std::size_t m_units = 0;
  std::vector<double> m_key;  // x, then the input weights, centers and widths
  std::vector<double> m_values;
};

// The calling thread's cache (a task on a pool thread must use its caller's, taken before).
CActivationCache& ThreadActivations();

}  // namespace quorvane
