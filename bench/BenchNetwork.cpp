/*
 * Fills a shared state with a random network of the given sizes and packs its parameters. One
 * generator runs through all the arrays in turn, so their order decides the values.
 */
#include "BenchNetwork.h"

#include <cstddef>
#include <random>

#include "engine/kernels/ParamVector.h"
#include "engine/training/StateOperations.h"

namespace quorvane {

namespace {

bool Fill(COwnedArray& array, std::size_t count, std::mt19937& random, double low, double high) {
  if (!array.Allocate(count)) return false;
  std::uniform_real_distribution<double> uniform(low, high);
  for (std::size_t i = 0; i < count; ++i) array[i] = uniform(random);
  return true;
}

}  // namespace

bool MakeBenchNetwork(CSharedState& s, std::uint32_t P, std::uint32_t N, std::uint32_t H,
                      bool withInWeights) {
  s.m_nPatterns = P;
  s.m_nInputs = N;
  s.m_nOutputs = 1;
  s.m_nUnits = H;
  s.m_nAlgorithm = withInWeights ? 1 : 0;
  // Seeded from the sizes alone: P 1000, N 8, H 4 give 1000 ^ 524288 ^ 1024 = 526312. Both layouts
  // of one size therefore get equal arrays.
  std::mt19937 random(P ^ (N << 16) ^ (H << 8));
  const std::size_t perBlock = std::size_t{H} * N;
  // The chain stops at the first failed allocation; packing comes last because it needs the arrays
  // filled.
  return Fill(s.m_pInputs, std::size_t{P} * N, random, -1.0, 1.0) &&
         Fill(s.m_pTargets, P, random, -1.0, 1.0) &&
         Fill(s.m_pInWeights, perBlock, random, 0.5, 1.5) &&
         Fill(s.m_pCenters, perBlock, random, -1.0, 1.0) &&
         Fill(s.m_pWidths, H, random, 0.5, 2.0) &&
         Fill(s.m_pOutWeights, std::size_t{H} + 1, random, -1.0, 1.0) && PackParams(s);
}

}  // namespace quorvane
