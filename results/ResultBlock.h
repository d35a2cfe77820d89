#pragma once
// One block of the training results file: the trial's (or added unit's) figures and the whole
// network, optionally with the values it was initialised with. The block is appended at the
// file's end, whole or not at all; the file must already exist (CreateResultFile), it is never
// created here.

#include <cstdint>
#include <optional>
#include <string>

#include "model/SharedState.h"
#include "platform/ErrorMessages.h"
#include "results/FileWriting.h"

namespace quorvane {

// What became of a block: written; not written because the file could not be opened (reported
// as "Open Result File Failed!"; the caller goes on and the next block tries again); or a write
// failed (reported with the file and the system's reason, the file cut back to the blocks
// before; the caller cannot go on, as on a full disk every further block would fail too).
enum class BlockWrite { Written, NotOpened, Failed };

// When created is given, the file at path must be the one CreateResultFile made; another put
// in its place counts as one that cannot be opened.
BlockWrite AppendResultBlock(const CSharedState& state, const std::string& path,
                             std::uint32_t units, std::uint32_t iterations, double error,
                             bool withInitialConditions, const ErrorReporter& report,
                             const std::optional<CFileIdentity>& created = std::nullopt);

// Values as "%.6f" separated by single blanks, then CR LF.
std::string ValueLine(const double* values, std::size_t count);

}  // namespace quorvane
