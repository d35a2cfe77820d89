#pragma once
// Four doubles as one vector of the compiler's (one AVX register where the machine has it, two
// SSE registers otherwise), with unaligned loads and stores. For the kernels' inner loops only.
// The helpers take their vectors by reference and are always inlined, at every optimisation
// level: a 32-byte vector passed by value is passed differently by AVX2 code and by plain code,
// so one out-of-line copy shared by both kinds of kernel would read wrong bits in one of them.

#include <cstring>

namespace quorvane {

typedef double V4 __attribute__((vector_size(32)));

// v = the four doubles at p.
inline __attribute__((always_inline)) void Load(V4& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}

// The four doubles at p = v.
inline __attribute__((always_inline)) void Store(double* p, const V4& v) {
  std::memcpy(p, &v, sizeof v);
}

}  // namespace quorvane
