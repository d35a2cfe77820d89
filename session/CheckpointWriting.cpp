/*
 * Encodes the runs and hands the bytes to a draft that replaces the checkpoint, and finds leftover
 * drafts by the process number in their names.
 */
#include "session/CheckpointWriting.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "results/FileWriting.h"

namespace quorvane {

int WriteCheckpoints(const std::string& path, const std::vector<CCheckpoint>& runs) {
  struct stat status {};
  const bool exists = ::stat(path.c_str(), &status) == 0;
  return ReplaceWithDraft(path, exists ? &status : nullptr, EncodeCheckpoints(runs));
}

void RemoveDeadWritersDrafts(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string prefix = "." + file.filename().string() + ".";
  std::error_code error;
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    // The number ends at an underscore if there is one: ".run.ckpt.4711_2" gives 4711. Without one
    // the count is huge and substr stops at the name's end.
    const std::string number =
        name.substr(prefix.size(), name.find('_', prefix.size()) - prefix.size());
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(number.c_str(), nullptr, 10);
    // Signal 0 only asks whether the process exists. ESRCH alone means it is gone; EPERM would
    // come from a live process of another user.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH &&
        entry.is_regular_file(error))
      std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace quorvane
