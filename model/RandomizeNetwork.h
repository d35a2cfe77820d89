#pragma once
// Draws a network with the shared state's network setup (m_networkSetup), seeded from the
// host's generator seed (in the window, the tick count). Draws come in the order input weights,
// output weights, widths, centers; a fixed value takes no draw; every value goes to the live
// array and its initial-value copy. The caller guarantees that the eight arrays are allocated
// for the current H, N and O, that P >= 1 when H >= 1, and for centers without repetition that
// H <= min(P, 32768).

#include "model/Random15.h"
#include "model/SharedState.h"

namespace quorvane {

void RandomizeNetwork(CSharedState& state);

// The same with a given generator.
void RandomizeNetwork(CSharedState& state, CRandom15& random);

// A value between lo and hi from the draw r: (r mod 10000) x 0.0001 x (hi - lo) + lo, on a grid
// of 10000 steps that never reaches hi.
double DrawBetween(int r, double lo, double hi);

}  // namespace quorvane
