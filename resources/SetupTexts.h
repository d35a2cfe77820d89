#pragma once
// What a front end without the window's dialogs hears when a run's settings cannot be used: the
// refusals of the generalisation settings and of a validation share that the data set cannot
// split. The window never offers these settings, so it never shows them.

#include <cstdint>
#include <string>

namespace quorvane {

extern const char* const kMsgWeightDecayNotFinite;
extern const char* const kMsgImprovementToleranceRange;
extern const char* const kMsgValidationFractionRange;
extern const char* const kMsgPatienceWithoutValidation;

// A share of the data set's patterns that leaves no pattern for training or none for
// validation.
std::string ValidationSplitRefusedText(std::uint32_t patterns);

}  // namespace quorvane
