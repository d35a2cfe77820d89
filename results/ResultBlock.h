#pragma once
// One block of the training results file: the trial's (or added unit's) figures and the whole
// network, optionally with the values it was initialised with. The block is appended at the
// file's end; the file must already exist (CreateResultFile), it is never created here.

#include <cstdint>
#include <string>

#include "model/SharedState.h"
#include "platform/ErrorMessages.h"

namespace quorvane {

// Appends the block; when the file cannot be opened reports "Open Result File Failed!" and
// writes nothing, and the caller goes on.
void AppendResultBlock(const CSharedState& state, const std::string& path, std::uint32_t units,
                       std::uint32_t iterations, double error, bool withInitialConditions,
                       const ErrorReporter& report);

// Values as "%.6f" separated by single blanks, then CR LF.
std::string ValueLine(const double* values, std::size_t count);

}  // namespace quorvane
