/*
 * Turns numbers and drawing rows into text and compares two lists of such texts, so that equal
 * settings are simply equal strings.
 */
#include "session/CheckpointSettings.h"

#include <cstdio>

namespace quorvane {

std::string ExactText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string DrawRowText(const CDrawRowSetup& row) {
  return row.mode == 1 ? ExactText(row.fixed) : ExactText(row.low) + ":" + ExactText(row.high);
}

std::optional<CSettingChange> FirstSettingChange(const CCheckpoint& checkpoint,
                                                 const std::vector<CCheckpointSetting>& settings) {
  for (const CCheckpointSetting& setting : settings) {
    std::optional<std::string> kept;
    for (const auto& [savedName, savedValue] : checkpoint.settings)
      if (savedName == setting.first) kept = savedValue;
    // A name the checkpoint lacks leaves kept empty, which differs from any string, even an empty
    // one.
    if (kept != setting.second) return CSettingChange{&setting, kept};
  }
  // Names that only the checkpoint has show up in the count alone.
  if (checkpoint.settings.size() != settings.size()) return CSettingChange{};
  return std::nullopt;
}

}  // namespace quorvane
