/*
 * Checks the generalisation settings in a fixed order and reports the first failure.
 */
#include "model/TrainingSetup.h"

#include <cmath>

#include "resources/SetupTexts.h"

namespace quorvane {

const char* FirstGeneralisationRefusal(const CGeneralisationSetup& setup, bool validationFile) {
  // The negated comparison also refuses NaN, which compares false with everything; positive
  // infinity passes it and is caught by isfinite.
  if (!(setup.weightDecay >= 0.0) || !std::isfinite(setup.weightDecay))
    return kMsgWeightDecayNotFinite;
  if (!(setup.improvementTolerance >= 0.0 && setup.improvementTolerance < 1.0))
    return kMsgImprovementToleranceRange;
  if (!(setup.validationFraction >= 0.0 && setup.validationFraction < 1.0))
    return kMsgValidationFractionRange;
  if (setup.patience != 0 && setup.validationFraction == 0.0 && !validationFile)
    return kMsgPatienceWithoutValidation;
  return nullptr;
}

}  // namespace quorvane
