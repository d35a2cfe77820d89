#pragma once
// The wait of a thread that found nothing to do yet: a pause, and after `spins` of them the
// core offered to others, so a thread that holds the work awaited gets to run where threads
// outnumber cores.

#include <thread>

namespace quorvane {

class CSpinWait {
 public:
  explicit CSpinWait(unsigned spins) : m_spins(spins) {}

  void Wait() {
    if (++m_idle < m_spins) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
      return;
    }
    m_idle = 0;
    std::this_thread::yield();
  }
  // Work was found: the next wait starts with pauses again.
  void Reset() { m_idle = 0; }

 private:
  unsigned m_spins;
  unsigned m_idle = 0;
};

}  // namespace quorvane
