#include "results/ResultFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "resources/MessageTexts.h"

namespace quorvane {

namespace {

// How long a taken name may wait for a free stamp before creation counts as failed.
constexpr int kStampAttempts = 60;
constexpr auto kStampPoll = std::chrono::milliseconds(50);

std::string InExecutableFolder(const std::string& name) {
  std::string folder = Host().ExecutableFolder();
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool CloseNew(int fd) { return fd >= 0 && ::close(fd) == 0; }

// Creates the stamped file under a name nobody holds yet.
bool CreateStamped(const std::string& suffix, std::string& path) {
  std::string taken;
  for (int attempt = 0; attempt < kStampAttempts; ++attempt) {
    std::string candidate = InExecutableFolder(StampedName(Host().LocalTime(), suffix));
    if (candidate == taken) {
      std::this_thread::sleep_for(kStampPoll);
      continue;
    }
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      path = candidate;
      return CloseNew(fd);
    }
    if (errno != EEXIST) return false;
    taken = candidate;
  }
  return false;
}

}  // namespace

std::string StampedName(const CLocalTime& t, const std::string& suffix) {
  return std::to_string(t.year) + std::to_string(t.month) + std::to_string(t.day) + "_" +
         std::to_string(t.hour) + std::to_string(t.minute) + std::to_string(t.second) + suffix;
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
