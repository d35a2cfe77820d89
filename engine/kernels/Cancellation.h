#pragma once
// How closing the window ends the long kernels at once: it sets a flag that they poll between
// pieces of their work, and the first to see it throws CTrainingCancelled. The run then ends as
// a stop does, without a message.

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace quorvane {

// The flag a kernel polls; null where nothing can cancel it.
using CCancelFlag = const std::atomic<std::uint8_t>*;

class CTrainingCancelled : public std::runtime_error {
 public:
  CTrainingCancelled() : std::runtime_error("training cancelled") {}
};

// Throws CTrainingCancelled once the flag is set.
inline void ThrowIfCancelled(CCancelFlag cancel) {
  if (cancel && cancel->load(std::memory_order_relaxed)) throw CTrainingCancelled();
}

}  // namespace quorvane
