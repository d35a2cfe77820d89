#pragma once
// What a run does to generalise beyond its training patterns: a validation set evaluated as the
// training error is, patience that ends growth or a trial once the validation error stops
// falling, which network the run ends with, and weight decay. The defaults leave a run as it
// always was. The validation arrays belong to the front end that set them and stay in place for
// the whole run.

#include <cstdint>

#include "engine/kernels/Views.h"

namespace quorvane {

// Which network a run ends with.
enum class KeptNetwork {
  Last,  // the network of the last trial or growth step
  Best,  // the lowest validation error over every evaluation, or without a validation set the
         // trial (or growth step) of the lowest final training error
};

struct CGeneralisation {
  CDataView validation;        // P = 0: no validation set
  std::uint32_t patience = 0;  // K evaluations without a new lowest validation error; 0: never
  KeptNetwork keep = KeptNetwork::Last;
  double weightDecay = 0.0;  // A >= 0: A times the sum of the squared output weights
  // T > 0: a validation error counts as a new lowest only below (1 - T) times the lowest, and
  // the patience count waits for the first such improvement, so a trial is not ended on the
  // plateau before learning starts; 0: every lower error counts, from the first evaluation.
  double improvementTolerance = 0.0;

  bool Validates() const { return validation.patterns != 0; }
};

}  // namespace quorvane
