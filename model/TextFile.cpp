#include "model/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace quorvane {

bool ReadTextFile(const std::string& path, std::string& text) {
  // A FIFO would hold the open until some writer came, and a device or socket is no file of
  // text: only a regular file is opened at all.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Without waiting, should the path have become a FIFO since; then checked again.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }
  std::string bytes;
  bool complete = false;
  try {
    bytes.reserve(static_cast<std::size_t>(info.st_size) + 2);
    char buffer[1 << 16];
    for (;;) {
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        complete = got == 0;
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    complete = false;
  }
  ::close(fd);
  if (!complete) return false;
  std::size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  bytes += "\r\n";
  text.swap(bytes);
  return true;
}

std::string FileTitle(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

}  // namespace quorvane
