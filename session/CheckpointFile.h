#pragma once
// The checkpoint file of the front ends (quorvane-batch's --checkpoint, the Python estimators'
// checkpoint=): binary, versioned, every double as its 64 bits so a run taken up again trains
// on the very values it stopped at. It opens with "QRVNCKPT" and the format's version (a 32-bit
// number), then the payload's length, the payload and its 64-bit FNV-1a checksum, numbers
// little-endian whatever the machine. The payload is a count of runs, then for each the
// program's version, the settings the run was started with (with hashes of its input data) and
// its whole state (session/WindowSnapshot.h, engine/RunSnapshot.h): one run for the batch
// program, one per network for a fit that trains several.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "session/WindowSnapshot.h"

namespace quorvane {

inline constexpr std::uint32_t kCheckpointFormat = 2;

// One setting as the checkpoint names it and its value, as text.
using CCheckpointSetting = std::pair<std::string, std::string>;

struct CCheckpoint {
  std::string version;  // the program's, as --version prints it
  std::vector<CCheckpointSetting> settings;
  std::uint32_t seed = 0;  // of the draws: the one given, or the one the run chose
  CWindowSnapshot snapshot;
};

std::string EncodeCheckpoints(const std::vector<CCheckpoint>& runs);

enum class CheckpointRefusal {
  NotACheckpoint,  // does not open as a checkpoint does
  OtherFormat,     // a format version this program does not read
  Damaged,         // cut short, or its bytes changed since it was written
};

// The file's bytes into runs, or why not.
std::optional<CheckpointRefusal> DecodeCheckpoints(std::string_view bytes,
                                                   std::vector<CCheckpoint>& runs);

// The 64-bit FNV-1a hash of the bytes, as the file's checksum and the settings' data hashes
// take it.
std::uint64_t CheckpointHash(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull);

}  // namespace quorvane
