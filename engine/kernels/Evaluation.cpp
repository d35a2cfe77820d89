#include "engine/kernels/Evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "engine/kernels/ActivationCache.h"
#include "engine/kernels/KernelPeers.h"
#include "engine/kernels/Preconditions.h"
#include "engine/kernels/Scratch.h"
#include "engine/kernels/ThreadPool.h"

namespace quorvane {

namespace {

void RequireNetworkArrays(const CNetworkView& net) {
  RequireSize(net.inWeights, net.units, net.inputs, "m_pInWeights");
  RequireSize(net.centers, net.units, net.inputs, "m_pCenters");
  RequireSize(net.widths, net.units, 1, "m_pWidths");
  RequireSize(net.outWeights, std::uint64_t{net.units} + 1, 1, "m_pOutWeights");
}

void RequireNetwork(const CDataView& data, const CNetworkView& net) {
  Require(data.inputs == net.inputs, "the network has another number of inputs than the data");
  RequireSize(data.x, data.patterns, data.inputs, "m_pInputs");
  RequireSize(data.targets, data.patterns, 1, "m_pTargets");
  if (!data.weights.empty()) RequireSize(data.weights, data.patterns, 1, "m_pWeights");
  RequireNetworkArrays(net);
}

// y(p) for the pattern whose N inputs start at x. Each unit's exponent is finished before its
// term is added, so the output sums the bias and then the units in order. The H activations
// go to `activations` too unless it is null.
double PatternOutput(const CNetworkView& net, const double* __restrict x,
                     double* __restrict activations = nullptr) {
  const std::uint32_t H = net.units;
  const std::uint32_t N = net.inputs;
  const double* __restrict v = net.inWeights.data();
  const double* __restrict c = net.centers.data();
  const double* __restrict sigma = net.widths.data();
  const double* __restrict w = net.outWeights.data();
  double y = w[0];
  for (std::uint32_t h = 0; h < H; ++h) {
    const double* __restrict vh = v + std::size_t{h} * N;
    const double* __restrict ch = c + std::size_t{h} * N;
    double distance = 0.0;
    for (std::uint32_t n = 0; n < N; ++n) {
      const double d = vh[n] * x[n] - ch[n];
      distance += d * d;
    }
    const double phi = std::exp(-distance / sigma[h]);
    if (activations) activations[h] = phi;
    y += w[h + 1] * phi;
  }
  return y;
}

// Patterns of one task: small enough that the tasks left when the first thread runs out of
// them end soon after, large enough that taking one costs nothing beside it.
constexpr std::size_t kTaskPatterns = 64;

// Shared loop of the two error functions; outputs is null when the outputs are not kept. The
// outputs and squared errors of all patterns are computed in one loop on the engine's threads;
// the squares are then summed on this thread in pattern order, so the sum has the same bits on
// any number of threads. The weighted loop is a copy of its own, so the unweighted one stays as
// it was.
template <bool kWeighted>
double SumSquareError(const CDataView& data, const CNetworkView& net, double* outputs) {
  const std::size_t P = data.patterns;
  const std::size_t N = data.inputs;
  const double* x = data.x.data();
  const double* t = data.targets.data();
  const double* weights = data.weights.data();
  // P squares, kept by the calling thread between calls.
  thread_local CScratch memory;
  double* squares = memory.Get(std::max<std::size_t>(1, P));
  if (!squares) throw std::bad_alloc();
  // A pattern's work in multiply-adds: its distances and an exponential (some 20) per unit.
  const double patternWork = double(net.units) * (N + 20);
  // The activations stay with this thread for a builder of the same network (see
  // ActivationCache.h).
  CActivationCache& cache = ThreadActivations();
  double* activations = cache.Begin(data, net);
  const std::size_t H = net.units;
  ParallelForWork((P + kTaskPatterns - 1) / kTaskPatterns, P * patternWork, [&](std::size_t task) {
    const std::size_t end = std::min(P, (task + 1) * kTaskPatterns);
    for (std::size_t p = task * kTaskPatterns; p < end; ++p) {
      const double y = PatternOutput(net, x + p * N, activations ? activations + p * H : nullptr);
      if (outputs) outputs[p] = y;
      const double diff = y - t[p];
      if constexpr (kWeighted) {
        // 1 * s is s to the bit; 0 * inf would be NaN, so weight 0 stores 0.
        squares[p] = weights[p] == 0.0 ? 0.0 : weights[p] * (diff * diff);
      } else {
        squares[p] = diff * diff;
      }
    }
  });
  double sum = 0.0;
  for (std::size_t p = 0; p < P; ++p) sum += squares[p];
  if (activations) cache.Complete();
  return sum / PatternWeightSum(data);
}

double ErrorOf(const CDataView& data, const CNetworkView& net, double* outputs) {
  return data.weights.empty() ? SumSquareError<false>(data, net, outputs)
                              : SumSquareError<true>(data, net, outputs);
}

}  // namespace

double ComputeError(const CDataView& data, const CNetworkView& network) {
  RequireNetwork(data, network);
  return ErrorOf(data, network, nullptr);
}

double ComputeOutputsAndError(const CDataView& data, const CNetworkView& network,
                              std::span<double> outputs) {
  RequireNetwork(data, network);
  RequireSize(outputs, data.patterns, 1, "m_pOutputs");
  return ErrorOf(data, network, outputs.data());
}

double ComputeRunError(const CDataView& data, const CNetworkView& network,
                       std::span<double> outputs, CCancelFlag cancel) {
  RequireNetwork(data, network);
  if (!outputs.empty()) RequireSize(outputs, data.patterns, 1, "m_pOutputs");
  CKernelPeers* peers = data.weights.empty() ? KernelPeers() : nullptr;
  if (!peers) return ErrorOf(data, network, outputs.empty() ? nullptr : outputs.data());
  const std::size_t P = data.patterns;
  thread_local CScratch memory;
  double* y = memory.Get(std::max<std::size_t>(1, P));
  if (!y) throw std::bad_alloc();
  peers->Outputs(data, network, {y, P}, cancel);
  // The unweighted loop's squares, summed in the same order.
  double sum = 0.0;
  for (std::size_t p = 0; p < P; ++p) {
    if (!outputs.empty()) outputs[p] = y[p];
    const double diff = y[p] - data.targets[p];
    sum += diff * diff;
  }
  return sum / PatternWeightSum(data);
}

void ComputeOutputs(const CDataView& data, const CNetworkView& network, std::span<double> outputs) {
  RequireNetwork(data, network);
  RequireSize(outputs, data.patterns, 1, "m_pOutputs");
  const std::size_t P = data.patterns, N = data.inputs;
  const double patternWork = double(network.units) * (N + 20);
  ParallelForWork((P + kTaskPatterns - 1) / kTaskPatterns, P * patternWork, [&](std::size_t task) {
    const std::size_t end = std::min(P, (task + 1) * kTaskPatterns);
    for (std::size_t p = task * kTaskPatterns; p < end; ++p)
      outputs[p] = PatternOutput(network, data.x.data() + p * N);
  });
}

double PatternWeightSum(const CDataView& data) {
  if (data.weights.empty()) return static_cast<double>(data.patterns);
  RequireSize(data.weights, data.patterns, 1, "m_pWeights");
  double sum = 0.0;
  for (std::size_t p = 0; p < data.patterns; ++p) sum += data.weights[p];
  return sum;
}

double NetworkOutput(const CNetworkView& network, const double* inputs) {
  RequireNetworkArrays(network);
  return PatternOutput(network, inputs);
}

double NetworkOutput2D(const CNetworkView& net, double x, double y) {
  const std::uint32_t H = net.units;
  const std::uint32_t N = net.inputs;
  RequireNetworkArrays(net);
  Require(H == 0 || N >= 2, "NetworkOutput2D needs a data set with two inputs");
  const double* v = net.inWeights.data();
  const double* c = net.centers.data();
  const double* sigma = net.widths.data();
  const double* w = net.outWeights.data();
  double out = w[0];
  for (std::uint32_t h = 0; h < H; ++h) {
    const std::size_t row = std::size_t{h} * N;
    const double dx = x * v[row] - c[row];
    const double dy = y * v[row + 1] - c[row + 1];
    out += w[h + 1] * std::exp(-(dx * dx + dy * dy) / sigma[h]);
  }
  return out;
}

}  // namespace quorvane
