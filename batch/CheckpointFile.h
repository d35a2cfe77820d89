#pragma once
// The checkpoint file of quorvane-batch: binary, versioned, every double as its 64 bits so a
// run taken up again trains on the very values it stopped at. It opens with "QRVNCKPT" and the
// format's version (a 32-bit number), then the payload's length, the payload and its 64-bit
// FNV-1a checksum, numbers little-endian whatever the machine. The payload names the program's
// version and the settings the run was started with (with hashes of the input files' bytes),
// then the run's whole state (ui/TrainingRun.h, engine/RunSnapshot.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/TrainingRun.h"

namespace quorvane {

inline constexpr std::uint32_t kCheckpointFormat = 1;

// One setting as the checkpoint names it and its value, as text.
using CCheckpointSetting = std::pair<std::string, std::string>;

struct CCheckpoint {
  std::string version;  // the program's, as --version prints it
  std::vector<CCheckpointSetting> settings;
  std::uint32_t seed = 0;  // of the draws: the one given, or the one the run chose
  CWindowSnapshot snapshot;
};

std::string EncodeCheckpoint(const CCheckpoint& checkpoint);

enum class CheckpointRefusal {
  NotACheckpoint,  // does not open as a checkpoint does
  OtherFormat,     // a format version this program does not read
  Damaged,         // cut short, or its bytes changed since it was written
};

// The file's bytes into checkpoint, or why not.
std::optional<CheckpointRefusal> DecodeCheckpoint(std::string_view bytes, CCheckpoint& checkpoint);

}  // namespace quorvane
