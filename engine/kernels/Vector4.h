#pragma once
// Four doubles as one vector of the compiler's (one AVX register where the machine has it, two
// SSE registers otherwise), with unaligned loads and stores. For the kernels' inner loops only.
// A 32-byte vector passed by value is passed differently by AVX2 code and by plain code, so one
// out-of-line copy shared by both kinds of kernel would read wrong bits in one of them: the
// helpers are always inlined, at every optimisation level, and a call that cannot be inlined is
// a compile error rather than such a copy. Files that use them say so in engine/CMakeLists.txt.

#include <cstring>

namespace quorvane {

typedef double V4 __attribute__((vector_size(32)));

inline __attribute__((always_inline)) V4 Load(const double* p) {
  V4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline __attribute__((always_inline)) void Store(double* p, V4 v) {
  std::memcpy(p, &v, sizeof v);
}

}  // namespace quorvane
