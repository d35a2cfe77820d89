#pragma once
// The texts a checkpoint keeps of a run's settings, so that a later run can tell whether the
// checkpoint is its own: numbers to the bit, and the network's drawing rows as the options give
// them.

#include <optional>
#include <string>
#include <vector>

#include "model/NetworkSetup.h"
#include "session/CheckpointFile.h"

namespace quorvane {

// A double with 17 digits, which reads back to the same bits.
std::string ExactText(double value);

// A drawing row: its fixed value, or "low:high".
std::string DrawRowText(const CDrawRowSetup& row);

// Where a run's settings and a checkpoint's part: the first of the run's settings that the
// checkpoint holds with another value or not at all, or (setting null) a checkpoint that names
// settings the run has not.
struct CSettingChange {
  const CCheckpointSetting* setting = nullptr;
  std::optional<std::string> kept;  // the checkpoint's value of it
};
// Nothing when the checkpoint holds exactly the run's settings.
std::optional<CSettingChange> FirstSettingChange(const CCheckpoint& checkpoint,
                                                 const std::vector<CCheckpointSetting>& settings);

}  // namespace quorvane
