/*
 * Holds the refusals of run settings as fragments that start in lower case and have no full stop,
 * so they can follow a prefix. One function extends a fragment with the pattern count.
 */
#include "resources/SetupTexts.h"

namespace quorvane {

const char* const kMsgWeightDecayNotFinite =
    "the weight decay must be a finite number of 0 or more";
const char* const kMsgImprovementToleranceRange =
    "the improvement tolerance must lie between 0 (included) and 1";
const char* const kMsgValidationFractionRange =
    "the validation fraction must lie between 0 and 1 and leave patterns for training and for "
    "validation";
const char* const kMsgPatienceWithoutValidation = "the patience needs a validation set";
const char* const kMsgSampleWeightCount = "the sample weights must be one per pattern";
const char* const kMsgSampleWeightValue =
    "every sample weight must be a finite number of 0 or more";
const char* const kMsgSampleWeightSum =
    "the sample weights must have a sum above 0 that a double can hold";

// The constant ends in "validation" so that the count can follow: 1 pattern gives "... for
// training and for validation of the 1".
std::string ValidationSplitRefusedText(std::uint32_t patterns) {
  return std::string(kMsgValidationFractionRange) + " of the " + std::to_string(patterns);
}

}  // namespace quorvane
