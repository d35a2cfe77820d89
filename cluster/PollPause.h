#pragma once
// The pause between the looks of a wait loop for a message. An answer often comes within a
// millisecond (a small kernel's share, the next command of a training loop), so the first looks
// follow each other at once, only yielding the core; a longer wait sleeps between its looks so
// that it leaves the cores to the work.

#include <chrono>
#include <thread>

namespace quorvane {

class CPollPause {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a wait looks without sleeping.
  static constexpr std::chrono::microseconds kSpin{2000};

  explicit CPollPause(std::chrono::microseconds sleep) : m_sleep(sleep) {}
  // Pauses before the next look.
  void operator()() const {
    if (Clock::now() - m_start < kSpin)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(m_sleep);
  }
  // A new wait starts: its first looks come at once again.
  void Restart() { m_start = Clock::now(); }

 private:
  std::chrono::microseconds m_sleep;
  Clock::time_point m_start = Clock::now();
};

}  // namespace quorvane
