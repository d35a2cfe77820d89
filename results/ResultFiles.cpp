#include "results/ResultFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "resources/MessageTexts.h"

namespace quorvane {

namespace {

// How many names one stamp offers before creation counts as failed.
constexpr unsigned kMaxCopies = 100000;

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The output folder, made with its parents if it is not there yet; none when it cannot be.
// Folders get the mode the umask leaves of 0777, as mkdir -p makes them.
std::optional<std::string> PreparedOutputFolder() {
  const std::string folder = Host().OutputFolder();
  std::error_code error;
  if (!folder.empty() && !std::filesystem::is_directory(folder, error))
    std::filesystem::create_directories(folder, error);
  if (error) return std::nullopt;
  return folder;
}

bool CloseNew(int fd) { return fd >= 0 && ::close(fd) == 0; }

// Creates the stamped file under the first name of this one reading of the clock that nobody
// holds yet; yields its name without the suffix, and its path.
bool CreateStamped(const std::string& folder, const std::string& suffix, std::string& stamp,
                   std::string& path) {
  const CLocalTime now = Host().LocalTime();
  for (unsigned copy = 1; copy <= kMaxCopies; ++copy) {
    const std::string name = StampedName(now, "", copy);
    const std::string candidate = InFolder(folder, name + suffix);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      stamp = name;
      path = candidate;
      return CloseNew(fd);
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// "output.txt" may be missing or a file; anything else could not be replaced at the end.
bool CanBeReplaced(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return errno == ENOENT;
  return S_ISREG(status.st_mode);
}

}  // namespace

std::string StampedName(const CLocalTime& t, const std::string& suffix, unsigned copy) {
  std::string name = std::to_string(t.year) + std::to_string(t.month) + std::to_string(t.day) +
                     "_" + std::to_string(t.hour) + std::to_string(t.minute) +
                     std::to_string(t.second);
  if (copy > 1) {
    name += '_';
    name += std::to_string(copy);
  }
  return name + suffix;
}

bool CreateResultFile(std::string& path, const ErrorReporter& report) {
  std::string stamp;
  const std::optional<std::string> folder = PreparedOutputFolder();
  if (folder && CreateStamped(*folder, "_result.txt", stamp, path)) return true;
  report(kMsgCreateResultFileFailed);
  return false;
}

bool CreateOutputFiles(COutputPaths& paths, const ErrorReporter& report) {
  std::string stamp;
  const std::optional<std::string> folder = PreparedOutputFolder();
  if (!folder || !CreateStamped(*folder, "_output.txt", stamp, paths.stamped)) {
    report(kMsgCreateResultFileFailed);
    return false;
  }
  paths.latest = InFolder(*folder, "output.txt");
  // The stamp is this verification's alone, and so is a draft named after it.
  paths.draft = InFolder(*folder, ".output.txt." + stamp);
  if (!CanBeReplaced(paths.latest) ||
      !CloseNew(::open(paths.draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))) {
    report(kMsgCreateLatestOutputFailed);
    return false;
  }
  return true;
}

}  // namespace quorvane
