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

// How many draft names are tried before the draft counts as not creatable.
constexpr unsigned kMaxDraftNames = 1000;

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

// A file, or no file yet: the text goes into a hidden draft beside it that is renamed over it,
// so a write that fails leaves the file before whole. An existing file's permissions carry over.
int ReplaceWithDraft(const std::string& path, const struct stat* previous,
                     const std::string& text) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string stem = folder + "." + name + "." + std::to_string(::getpid());
  std::string draft;
  int fd = -1;
  for (unsigned k = 1; fd < 0 && k <= kMaxDraftNames; ++k) {
    draft = k == 1 ? stem : stem + "_" + std::to_string(k);
    fd = CreateExclusive(draft, 0, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int failure = previous && ::fchmod(fd, previous->st_mode & 07777) != 0 ? errno : 0;
  if (failure == 0) failure = WriteAll(fd, text);
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(draft.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) ::unlink(draft.c_str());
  return failure;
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
