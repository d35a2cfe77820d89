#pragma once
// Writing a checkpoint file (session/CheckpointFile.h) as the front ends do: through a hidden
// draft beside it that is synced and renamed over it, so a process killed midway leaves the
// checkpoint before whole, and clearing away the drafts of writers killed that way.

#include <string>
#include <vector>

#include "session/CheckpointFile.h"

namespace quorvane {

// 0 or the system's error number.
int WriteCheckpoints(const std::string& path, const std::vector<CCheckpoint>& runs);

// Removes the drafts beside path (".NAME.<pid>", results/FileWriting.h) of writers that were
// killed midway: no process of that number is left. A live one's draft is left alone.
void RemoveDeadWritersDrafts(const std::string& path);

}  // namespace quorvane
