#pragma once
// Appending a new data file to the loaded data set for online training. The caller guarantees
// a loaded data set (m_pInputs P x N, m_pTargets P x O) and no training run.

#include <string>

#include "model/SharedState.h"

namespace quorvane {

// Reads the file and appends its patterns after the P old ones: m_pInputs, m_pTargets and
// m_pOutputs are replaced by arrays for P + Pn patterns and m_nPatterns grows. On failure it
// shows the message and returns false with the data set untouched.
bool ReadNewData(CSharedState& state, const std::string& path);

}  // namespace quorvane
