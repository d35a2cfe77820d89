#pragma once
// Four doubles as one vector of the compiler's (one AVX register where the machine has it, two
// SSE registers otherwise), with unaligned loads and stores. For the kernels' inner loops only:
// the by-value vectors never cross a call that is not inlined.

#include <cstring>

// GCC notes that a by-value AVX vector changes the ABI of functions built without AVX; these
// helpers are always inlined, so no such call exists. The note is off for every includer.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef double V4 __attribute__((vector_size(32)));

inline V4 Load(const double* p) {
  V4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(double* p, V4 v) { std::memcpy(p, &v, sizeof v); }
