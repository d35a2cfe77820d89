#pragma once
// Choosing the algorithm, for every front end as the window's list does it: the run's settings
// follow the algorithm's row of the table (engine/training/Algorithms.h). The window adapts its
// controls besides; the batch program chooses through the window, the Python fit directly.

#include "model/SharedState.h"

namespace quorvane {

// What the selected algorithm allows of the settings: one trial where it has no trials, One
// Curve where it offers no Multiple Curves, Online Training off where it offers none.
void AdaptSettingsToAlgorithm(CSharedState& state);

// Takes the algorithm (an index outside the table takes the first row), clears the
// initialised flag, adapts the settings and sets the algorithm's default iterations.
void SelectAlgorithm(CSharedState& state, int algorithm);

}  // namespace quorvane
