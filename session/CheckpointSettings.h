#pragma once
// The texts a checkpoint keeps of a run's settings, so that a later run can tell whether the
// checkpoint is its own: numbers to the bit, and the network's drawing rows as the options give
// them.

#include <string>

#include "model/NetworkSetup.h"

namespace quorvane {

// A double with 17 digits, which reads back to the same bits.
std::string ExactText(double value);

// A drawing row: its fixed value, or "low:high".
std::string DrawRowText(const CDrawRowSetup& row);

}  // namespace quorvane
