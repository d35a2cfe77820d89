/*
 * Sizes the arrays of a one-output network and its data set, and on request fills them with random
 * values. All arrays draw in turn from one generator, so the same seed and sizes repeat the same
 * values with a given standard library.
 */
#include "RandomNetwork.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>

namespace quorvane {

namespace {

void Fill(COwnedArray& array, std::mt19937& random, double low, double high) {
  std::uniform_real_distribution<double> uniform(low, high);
  for (std::size_t i = 0; i < array.Size(); ++i) array[i] = uniform(random);
}

}  // namespace

void AllocateNetwork(CSharedState& s, std::uint32_t P, std::uint32_t N, std::uint32_t H) {
  s.m_nPatterns = P;
  s.m_nInputs = N;
  s.m_nOutputs = 1;
  s.m_nUnits = H;
  const std::size_t perBlock = std::size_t{H} * N;
  ASSERT_TRUE(s.m_pInputs.Allocate(std::size_t{P} * N));
  ASSERT_TRUE(s.m_pTargets.Allocate(P));
  ASSERT_TRUE(s.m_pOutputs.Allocate(P));
  ASSERT_TRUE(s.m_pInWeights.Allocate(perBlock));
  ASSERT_TRUE(s.m_pCenters.Allocate(perBlock));
  ASSERT_TRUE(s.m_pWidths.Allocate(H));
  // Entry 0 is the bias, so a network with H = 0 still has one output weight.
  ASSERT_TRUE(s.m_pOutWeights.Allocate(std::size_t{H} + 1));
}

void FillRandomNetwork(CSharedState& s, std::uint32_t P, std::uint32_t N, std::uint32_t H,
                       std::uint32_t seed) {
  AllocateNetwork(s, P, N, H);
  std::mt19937 random(seed);
  // The order of these calls is part of what a seed means: swapping two gives each a different
  // stretch of the random sequence.
  Fill(s.m_pInputs, random, -1.0, 1.0);
  Fill(s.m_pTargets, random, -1.0, 1.0);
  Fill(s.m_pInWeights, random, 0.5, 1.5);
  Fill(s.m_pCenters, random, -1.0, 1.0);
  Fill(s.m_pWidths, random, 0.5, 2.0);
  Fill(s.m_pOutWeights, random, -1.0, 1.0);
}

}  // namespace quorvane
