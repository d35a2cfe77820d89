#include "engine/Evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Preconditions.h"
#include "engine/ThreadPool.h"

namespace {

void RequireNetwork(const CSharedState& s) {
  RequireSize(s.m_pInputs, s.m_nPatterns, s.m_nInputs, "m_pInputs");
  RequireSize(s.m_pTargets, s.m_nPatterns, 1, "m_pTargets");
  RequireSize(s.m_pInWeights, s.m_nUnits, s.m_nInputs, "m_pInWeights");
  RequireSize(s.m_pCenters, s.m_nUnits, s.m_nInputs, "m_pCenters");
  RequireSize(s.m_pWidths, s.m_nUnits, 1, "m_pWidths");
  RequireSize(s.m_pOutWeights, std::uint64_t{s.m_nUnits} + 1, 1, "m_pOutWeights");
}

// y(p) for the pattern whose N inputs start at x. Each unit's exponent is finished before its
// term is added, so the output sums the bias and then the units in order.
double PatternOutput(const CSharedState& s, const double* __restrict x) {
  const std::uint32_t H = s.m_nUnits;
  const std::uint32_t N = s.m_nInputs;
  const double* __restrict v = s.m_pInWeights.Data();
  const double* __restrict c = s.m_pCenters.Data();
  const double* __restrict sigma = s.m_pWidths.Data();
  const double* __restrict w = s.m_pOutWeights.Data();
  double y = w[0];
  for (std::uint32_t h = 0; h < H; ++h) {
    const double* __restrict vh = v + std::size_t{h} * N;
    const double* __restrict ch = c + std::size_t{h} * N;
    double distance = 0.0;
    for (std::uint32_t n = 0; n < N; ++n) {
      const double d = vh[n] * x[n] - ch[n];
      distance += d * d;
    }
    y += w[h + 1] * std::exp(-distance / sigma[h]);
  }
  return y;
}

// Patterns whose outputs are computed in parallel before their squared errors are summed, and
// the patterns of one task. Memory is one chunk of squares, whatever the number of patterns.
constexpr std::size_t kChunkPatterns = 8192;
constexpr std::size_t kTaskPatterns = 256;

// Shared loop of the two error functions; outputs is null when the outputs are not kept. The
// outputs of a chunk are computed on the engine's threads; the squares are then summed on this
// thread in pattern order, so the sum has the same bits on any number of threads.
double SumSquareError(const CSharedState& s, double* outputs) {
  const std::size_t P = s.m_nPatterns;
  const std::size_t N = s.m_nInputs;
  const double* x = s.m_pInputs.Data();
  const double* t = s.m_pTargets.Data();
  std::vector<double> squares(std::min(P, kChunkPatterns));
  double sum = 0.0;
  for (std::size_t p0 = 0; p0 < P; p0 += kChunkPatterns) {
    const std::size_t count = std::min(kChunkPatterns, P - p0);
    ParallelFor((count + kTaskPatterns - 1) / kTaskPatterns, [&](std::size_t task) {
      const std::size_t end = std::min(count, (task + 1) * kTaskPatterns);
      for (std::size_t b = task * kTaskPatterns; b < end; ++b) {
        const std::size_t p = p0 + b;
        const double y = PatternOutput(s, x + p * N);
        if (outputs) outputs[p] = y;
        const double diff = y - t[p];
        squares[b] = diff * diff;
      }
    });
    for (std::size_t b = 0; b < count; ++b) sum += squares[b];
  }
  return sum / static_cast<double>(P);
}

}  // namespace

double ComputeError(const CSharedState& s) {
  RequireNetwork(s);
  return SumSquareError(s, nullptr);
}

double ComputeOutputsAndError(CSharedState& s) {
  RequireNetwork(s);
  RequireSize(s.m_pOutputs, s.m_nPatterns, 1, "m_pOutputs");
  return SumSquareError(s, s.m_pOutputs.Data());
}

double NetworkOutput(const CSharedState& s, const double* inputs) {
  RequireSize(s.m_pInWeights, s.m_nUnits, s.m_nInputs, "m_pInWeights");
  RequireSize(s.m_pCenters, s.m_nUnits, s.m_nInputs, "m_pCenters");
  RequireSize(s.m_pWidths, s.m_nUnits, 1, "m_pWidths");
  RequireSize(s.m_pOutWeights, std::uint64_t{s.m_nUnits} + 1, 1, "m_pOutWeights");
  return PatternOutput(s, inputs);
}

double NetworkOutput2D(const CSharedState& s, double x, double y) {
  const std::uint32_t H = s.m_nUnits;
  const std::uint32_t N = s.m_nInputs;
  RequireSize(s.m_pInWeights, H, N, "m_pInWeights");
  RequireSize(s.m_pCenters, H, N, "m_pCenters");
  RequireSize(s.m_pWidths, H, 1, "m_pWidths");
  RequireSize(s.m_pOutWeights, std::uint64_t{H} + 1, 1, "m_pOutWeights");
  Require(H == 0 || N >= 2, "NetworkOutput2D needs a data set with two inputs");
  const double* v = s.m_pInWeights.Data();
  const double* c = s.m_pCenters.Data();
  const double* sigma = s.m_pWidths.Data();
  const double* w = s.m_pOutWeights.Data();
  double out = w[0];
  for (std::uint32_t h = 0; h < H; ++h) {
    const std::size_t row = std::size_t{h} * N;
    const double dx = x * v[row] - c[row];
    const double dy = y * v[row + 1] - c[row + 1];
    out += w[h + 1] * std::exp(-(dx * dx + dy * dy) / sigma[h]);
  }
  return out;
}
