#pragma once
// What a front end without the window's dialogs hears when a run's settings cannot be used: the
// refusals of the generalisation settings, of a validation share that the data set cannot
// split and of sample weights. The window never offers these settings, so it never shows them.

#include <cstdint>
#include <string>

namespace quorvane {

extern const char* const kMsgWeightDecayNotFinite;
extern const char* const kMsgImprovementToleranceRange;
extern const char* const kMsgValidationFractionRange;
extern const char* const kMsgPatienceWithoutValidation;
// Sample weights that a data set cannot take.
extern const char* const kMsgSampleWeightCount;
extern const char* const kMsgSampleWeightValue;
extern const char* const kMsgSampleWeightSum;

// A share of the data set's patterns that leaves no pattern for training or none for
// validation.
std::string ValidationSplitRefusedText(std::uint32_t patterns);

}  // namespace quorvane
