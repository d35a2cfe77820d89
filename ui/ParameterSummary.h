#pragma once
// The lines of the parameter summary: the data set's dimensions and the settings with which
// the selected algorithm's network is, or will be, initialised. Numbers are formatted without
// the process locale. An algorithm index outside 0..4 gives no lines.

#include <string>
#include <vector>

#include "model/SharedState.h"

namespace quorvane {

std::vector<std::string> ParameterSummaryLines(const CSharedState& state);

}  // namespace quorvane
