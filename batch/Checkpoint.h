#pragma once
// Checkpoints of a quorvane-batch run (--checkpoint, --checkpoint-every, --resume): the settings
// a checkpoint belongs to (the options that decide the run's bits, with the bytes of the input
// files hashed), the seed a run without --seed draws from once so that its draws can be
// repeated, and reading a checkpoint back with its refusals. The file itself and its writing are
// the front ends' (session/CheckpointFile.h, session/CheckpointWriting.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "session/CheckpointFile.h"

namespace quorvane {

// What a session needs to keep checkpoints and to take a run up again.
struct CCheckpointing {
  std::vector<CCheckpointSetting> settings;
  std::uint32_t seed = 0;
  std::optional<CCheckpoint> resume;
};

// The settings of the command a checkpoint must match, by the options' names.
std::vector<CCheckpointSetting> CheckpointSettings(const CBatchOptions& options);

// For a command with --checkpoint or --resume: the settings, the checkpoint to continue (read
// and checked against the command, the data and the program's version) and the seed, which
// becomes the options' seed. Without either option it does nothing. The exit status of a
// refusal after its line on the error stream, or 0.
int PrepareCheckpointing(CBatchOptions& options, CCheckpointing& checkpointing,
                         const CBatchConsole& console);

}  // namespace quorvane
