#include "model/SharedState.h"

static_assert(std::atomic<double>::is_always_lock_free, "the worker rereads doubles lock-free");
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
