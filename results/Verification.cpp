#include "results/Verification.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/NumberConversion.h"
#include "results/FileWriting.h"

namespace {

// Lines are gathered and written in blocks of about this size, so that a grid of millions of
// points does not cost two system calls per line.
constexpr std::size_t kWriteBlock = 1 << 16;

int OpenForAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
}

void AppendField(std::string& line, double value) {
  line += FormatFixed(value, 6);
  line += '\t';
}

}  // namespace

std::string OutputLine(const double* inputs, std::uint32_t n, double target, double output) {
  std::string line;
  for (std::uint32_t i = 0; i < n; ++i) AppendField(line, inputs[i]);
  AppendField(line, target);
  AppendField(line, output);
  AppendField(line, target - output);
  return line + "\r\n";
}

COutputFiles::~COutputFiles() { Close(); }

COutputFiles::Opened COutputFiles::Open(const std::string& stampedPath,
                                        const std::string& latestPath) {
  Close();
  m_stamped = OpenForAppend(stampedPath);
  if (m_stamped < 0) return Opened::StampedFailed;
  m_latest = OpenForAppend(latestPath);
  if (m_latest < 0) {
    Close();
    return Opened::LatestFailed;
  }
  return Opened::Both;
}

bool COutputFiles::Append(const std::string& text) {
  return m_stamped >= 0 && m_latest >= 0 && WriteAll(m_stamped, text) && WriteAll(m_latest, text);
}

void COutputFiles::Close() {
  for (int* fd : {&m_stamped, &m_latest}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

bool WriteVerification(COutputFiles& files, std::uint32_t n, std::size_t count,
                       const SamplePattern& pattern, const NetworkOutputFn& output) {
  std::vector<double> inputs(n);
  std::string block;
  for (std::size_t i = 0; i < count; ++i) {
    const double target = pattern(i, inputs.data());
    block += OutputLine(inputs.data(), n, target, output(inputs.data()));
    if (block.size() >= kWriteBlock) {
      if (!files.Append(block)) return false;
      block.clear();
    }
  }
  return files.Append(block);
}
