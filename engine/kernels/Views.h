#pragma once
// The small views that the kernels take instead of the whole shared state: the data set, the
// network's four arrays and the work arrays that one iteration fills. A view owns nothing; its
// maker keeps the arrays in place while a kernel runs. Each kernel checks the lengths it needs
// once per call.

#include <cstdint>
#include <span>

#include "model/OwnedArray.h"

namespace quorvane {

// P patterns of N inputs, each with one desired output and, optionally, a weight: the error
// then sums w(p) (y(p) - t(p))^2 over the sum of the weights. Empty weights weigh every
// pattern 1 through the unweighted code, whose bits weights of exactly 1 also give.
struct CDataView {
  std::uint32_t patterns = 0;            // P
  std::uint32_t inputs = 0;              // N
  std::span<const double> x;             // P x N, one row per pattern
  std::span<const double> targets;       // P
  std::span<const double> weights = {};  // P finite values of 0 or more, or empty
};

// A network of H Gaussian units over N inputs with O outputs; Value is double where a kernel
// writes the network, const double where it only reads it.
template <class Value>
struct CNetworkArrays {
  std::uint32_t units = 0;      // H
  std::uint32_t inputs = 0;     // N
  std::uint32_t outputs = 1;    // O
  std::span<Value> inWeights;   // H x N
  std::span<Value> outWeights;  // (H + 1) x O, bias first
  std::span<Value> widths;      // H
  std::span<Value> centers;     // H x N

  // The same arrays, read only.
  operator CNetworkArrays<const double>() const {
    return {units, inputs, outputs, inWeights, outWeights, widths, centers};
  }
};
using CNetworkView = CNetworkArrays<const double>;
using CNetworkRef = CNetworkArrays<double>;

// The gradient and the two M x M matrices of a second-order iteration: the builders reallocate
// them for the M they are given.
struct CWorkArrays {
  COwnedArray& gradient;    // M
  COwnedArray& hessian;     // M x M, the quasi-Hessian; the LU factors after an inversion
  COwnedArray& hessianInv;  // M x M
};

// The values an array holds, or none while it is null.
inline std::span<const double> ValuesOf(const COwnedArray& a) {
  return {a.Data(), a.IsNull() ? 0 : a.Size()};
}
inline std::span<double> ValuesOf(COwnedArray& a) { return {a.Data(), a.IsNull() ? 0 : a.Size()}; }

}  // namespace quorvane
