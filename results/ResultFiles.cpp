#include "results/ResultFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "resources/MessageTexts.h"

namespace quorvane {

namespace {

// How many names one stamp offers before creation counts as failed.
constexpr unsigned kMaxCopies = 100000;

std::string InExecutableFolder(const std::string& name) {
  std::string folder = Host().ExecutableFolder();
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool CloseNew(int fd) { return fd >= 0 && ::close(fd) == 0; }

// Creates the stamped file under the first name of this one reading of the clock that nobody
// holds yet; yields its name without the suffix, and its path.
bool CreateStamped(const std::string& suffix, std::string& stamp, std::string& path) {
  const CLocalTime now = Host().LocalTime();
  for (unsigned copy = 1; copy <= kMaxCopies; ++copy) {
    const std::string name = StampedName(now, "", copy);
    const std::string candidate = InExecutableFolder(name + suffix);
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
  if (CreateStamped("_result.txt", stamp, path)) return true;
  report(kMsgCreateResultFileFailed);
  return false;
}

bool CreateOutputFiles(COutputPaths& paths, const ErrorReporter& report) {
  std::string stamp;
  if (!CreateStamped("_output.txt", stamp, paths.stamped)) {
    report(kMsgCreateResultFileFailed);
    return false;
  }
  paths.latest = InExecutableFolder("output.txt");
  // The stamp is this verification's alone, and so is a draft named after it.
  paths.draft = InExecutableFolder(".output.txt." + stamp);
  if (!CanBeReplaced(paths.latest) ||
      !CloseNew(::open(paths.draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))) {
    report(kMsgCreateLatestOutputFailed);
    return false;
  }
  return true;
}

}  // namespace quorvane
