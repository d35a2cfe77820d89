#pragma once
// Four doubles as one vector of the compiler's (one AVX register where the machine has it, two
// SSE registers otherwise), with unaligned loads and stores. For the kernels' inner loops only.
// No vector ever crosses a call by value: the helpers hand out references, whose calling
// convention is the same in AVX2 code and in plain code, so a copy emitted out of line (an
// unoptimised build) computes the same bits as the inlined one.

namespace quorvane {

typedef double V4 __attribute__((vector_size(32)));
// The same four doubles at any address of a double: accesses through it are unaligned and may
// alias the doubles they cover.
typedef double V4Unaligned __attribute__((vector_size(32), aligned(8), may_alias));

// The four doubles at p, as a vector to read.
inline const V4Unaligned& Load(const double* p) {
  return *reinterpret_cast<const V4Unaligned*>(p);
}

// The four doubles at p = v.
inline void Store(double* p, const V4& v) { *reinterpret_cast<V4Unaligned*>(p) = v; }

}  // namespace quorvane
