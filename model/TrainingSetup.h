#pragma once
// The settings of one run as a single value, whatever front end fills it: the algorithm, how
// Initialization makes the network, the first-order methods' learning constant and momentum,
// the Error Correction budget, the run's fields, generalisation and the seed of the draws. The
// window's dialogs edit the parts they show, the batch program parses its command line into it
// and the Python module fills it from an estimator's parameters; session/TrainingSession takes
// a run through its steps with it.

#include <cstdint>
#include <optional>

#include "model/NetworkSetup.h"

namespace quorvane {

struct CGeneralisationSetup {
  double validationFraction = 0.0;  // the share of the patterns held out to validate; 0: none
  std::uint32_t patience = 0;       // evaluations without a new lowest validation error; 0: never
  std::optional<bool> keepBest;     // none: the best network with a validation set, else the last
  double weightDecay = 0.0;
  // The share by which a validation error must fall below the lowest to count, the patience
  // waiting for the first such fall; 0: every fall counts, from the first evaluation.
  double improvementTolerance = 0.0;
};

struct CTrainingSetup {
  int algorithm = 0;      // a row of the algorithm table
  CNetworkSetup network;  // drawn, or read from a parameter file (fromFile)
  double learningConst = 0.001;
  double momentum = 0.5;
  std::uint32_t maxUnits = 5;               // the unit budget, or the extra units online
  std::optional<std::uint32_t> iterations;  // none: the algorithm's default
  double desiredError = 0.0001;
  std::uint32_t trials = 1;
  CGeneralisationSetup generalisation;
  std::optional<std::uint32_t> seed;  // none: the draws are seeded as the window seeds them
  // A singular damped matrix raises the damping and retries, and a trial that stays singular
  // is dropped instead of ending the run (CRunSettings::recoverSingular); off as in the window.
  bool recoverSingular = false;
};

// The message of the first check of the generalisation settings that they fail, or null: a
// weight decay that is no finite number of 0 or more, an improvement tolerance or a validation
// share outside [0, 1), a patience without a validation set. Whether a share leaves patterns on
// both sides is the data set's to say.
const char* FirstGeneralisationRefusal(const CGeneralisationSetup& setup, bool validationFile);

}  // namespace quorvane
