#pragma once
// The seeds of the networks a seeded run draws: draw n (from 0: Initialization's, then one per
// trial) of a run from seed S is seeded with S + n x 0x9E3779B9 (mod 2^32). The step is 2^32
// over the golden ratio and odd, so 2^32 draws pass before one seed repeats, and seeds one
// apart lead to sequences far apart, where steps of 1 would give a run the next seed's trials.

#include <cstdint>

namespace quorvane {

constexpr std::uint32_t NthGeneratorSeed(std::uint32_t seed, std::uint32_t n) {
  return seed + n * 0x9E3779B9u;
}

}  // namespace quorvane
