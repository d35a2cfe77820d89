#include "results/NetworkFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "results/FileWriting.h"
#include "results/ResultBlock.h"

namespace quorvane {

int WriteNetworkFile(const CNetworkFileValues& n, const std::string& path) {
  const std::string text = ValueLine(n.inWeights.data(), n.inWeights.size()) +
                           ValueLine(n.outWeights.data(), n.outWeights.size()) +
                           ValueLine(n.centers.data(), n.centers.size()) +
                           ValueLine(n.widths.data(), n.widths.size());
  // Non-blocking, so a FIFO without a reader is refused at once instead of holding the caller.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  int failure = fd < 0 ? errno : WriteAll(fd, text);
  if (fd >= 0 && ::close(fd) != 0 && failure == 0) failure = errno;
  return failure;
}

}  // namespace quorvane
