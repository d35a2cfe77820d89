#include "results/OutputDrafts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "results/FileWriting.h"

namespace quorvane {

CHeldDraft::~CHeldDraft() { ::close(m_fd); }

std::shared_ptr<const CHeldDraft> CreateLockedDraft(const std::string& path) {
  const int fd = CreateExclusive(path, O_APPEND, 0644);
  if (fd < 0) return nullptr;
  auto held = std::make_shared<const CHeldDraft>(fd);
  // A run cleaning the folder may hold the lock of a draft just made for a moment, and
  // removes it then: the name is another's to try once the lock is ours.
  struct stat status {};
  if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &status) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    errno = error;
    return nullptr;
  }
  if (status.st_nlink == 0) {
    errno = EEXIST;
    return nullptr;
  }
  return held;
}

void RemoveAbandonedDrafts(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const int at = ::dirfd(dir);
  const std::string prefix = kDraftPrefix;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0) continue;
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {
    }, named{};
    // Removed only while its lock is ours and the name still is that file.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
      ::unlinkat(at, name.c_str(), 0);
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace quorvane
