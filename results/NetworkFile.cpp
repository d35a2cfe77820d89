#include "results/NetworkFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "results/FileWriting.h"
#include "results/ResultBlock.h"

namespace quorvane {

namespace {

// Writes text into fd and closes it: 0 or the first error number.
int WriteAndClose(int fd, const std::string& text) {
  int failure = WriteAll(fd, text);
  if (::close(fd) != 0 && failure == 0) failure = errno;
  return failure;
}

// A FIFO, a device or a folder is written in place as it always was (a FIFO that no one reads
// is refused at once, a folder refuses the open): a draft could not stand in for it.
int WriteInPlace(const std::string& path, const std::string& text) {
  // Non-blocking, so a FIFO without a reader is refused at once instead of holding the caller.
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
  return fd < 0 ? errno : WriteAndClose(fd, text);
}

}  // namespace

int WriteNetworkFile(const CNetworkFileValues& n, const std::string& path) {
  const std::string text = ValueLine(n.inWeights.data(), n.inWeights.size()) +
                           ValueLine(n.outWeights.data(), n.outWeights.size()) +
                           ValueLine(n.centers.data(), n.centers.size()) +
                           ValueLine(n.widths.data(), n.widths.size());
  std::string target = path;
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    // A link keeps pointing where it did: the file it names is the one replaced.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
  }
  if (::stat(target.c_str(), &status) != 0) {
    if (errno != ENOENT) return errno;
    return ReplaceWithDraft(target, nullptr, text);
  }
  if (!S_ISREG(status.st_mode)) return WriteInPlace(target, text);
  return ReplaceWithDraft(target, &status, text);
}

}  // namespace quorvane
