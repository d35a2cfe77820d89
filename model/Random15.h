#pragma once
// The program's own 15-bit pseudo-random generator, used to draw initial networks. It is the
// linear congruential generator state = state * 1103515245 + 12345 (mod 2^32), returning bits
// 16 to 30 of the new state, so every draw lies in 0..32767. The same seed always gives the
// same sequence; one object belongs to one thread.

#include <cstdint>

namespace quorvane {

class CRandom15 {
 public:
  static constexpr int kMax = 32767;

  explicit CRandom15(std::uint32_t seed) : m_nState(seed) {}

  // The next draw, uniform over 0..kMax.
  int Next() {
    m_nState = m_nState * 1103515245u + 12345u;
    return static_cast<int>((m_nState >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t m_nState;
};

}  // namespace quorvane
