#include "results/FileWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvane {

namespace {

// strerror_r comes in two kinds: the XSI one fills the buffer, the GNU one may return a static
// text instead.
[[maybe_unused]] const char* ReasonText(int, const char* buffer) { return buffer; }
[[maybe_unused]] const char* ReasonText(const char* text, const char*) { return text; }

// How many draft names are tried before the draft counts as not creatable.
constexpr unsigned kMaxDraftNames = 1000;

}  // namespace

int CreateExclusive(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | flags, mode);
}

std::optional<CFileIdentity> IdentityOf(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  return CFileIdentity{status.st_dev, status.st_ino};
}

int OpenToAppend(const std::string& path, const std::optional<CFileIdentity>& created) {
  // A file the program made itself must still be that file, never a link put in its place.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (created ? O_NOFOLLOW : 0));
  if (fd < 0 || !created || IdentityOf(fd) == created) return fd;
  ::close(fd);
  errno = ESTALE;
  return -1;
}

int WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int AppendWhole(int fd, std::string_view text) {
  const off_t before = ::lseek(fd, 0, SEEK_END);
  if (before < 0) return errno;
  const int error = WriteAll(fd, text);
  // A device such as /dev/full cannot be cut; the write's reason is the one to report anyway.
  [[maybe_unused]] const int cut = error != 0 ? ::ftruncate(fd, before) : 0;
  return error;
}

std::string SystemReason(int error) {
  char buffer[256] = {};
  return ReasonText(::strerror_r(error, buffer, sizeof buffer), buffer);
}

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

}  // namespace quorvane
