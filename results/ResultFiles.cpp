#include "results/ResultFiles.h"

#include <fcntl.h>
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
// holds yet.
bool CreateStamped(const std::string& suffix, std::string& path) {
  const CLocalTime now = Host().LocalTime();
  for (unsigned copy = 1; copy <= kMaxCopies; ++copy) {
    const std::string candidate = InExecutableFolder(StampedName(now, suffix, copy));
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      path = candidate;
      return CloseNew(fd);
    }
    if (errno != EEXIST) return false;
  }
  return false;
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
  if (CreateStamped("_result.txt", path)) return true;
  report(kMsgCreateResultFileFailed);
  return false;
}

bool CreateOutputFiles(std::string& stampedPath, std::string& latestPath,
                       const ErrorReporter& report) {
  if (!CreateStamped("_output.txt", stampedPath)) {
    report(kMsgCreateResultFileFailed);
    return false;
  }
  latestPath = InExecutableFolder("output.txt");
  if (!CloseNew(::open(latestPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))) {
    report(kMsgCreateLatestOutputFailed);
    return false;
  }
  return true;
}

}  // namespace quorvane
