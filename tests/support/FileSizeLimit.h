#pragma once
// A disk that fills up midway, for the length of one test: the process may grow no file past a
// given size (RLIMIT_FSIZE), and a write beyond it fails with EFBIG instead of raising SIGXFSZ.
// A write that crosses the limit is short first, as on a disk that fills during it. Pipes and
// terminals are not limited, so the test's own output is unaffected.

#include <sys/resource.h>

#include <csignal>

namespace quorvane {

class CFileSizeLimit {
 public:
  explicit CFileSizeLimit(rlim_t bytes) {
    m_bSet = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
    m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (m_bSet) {
      rlimit limit = m_previous;
      limit.rlim_cur = bytes;
      m_bSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
  }
  ~CFileSizeLimit() {
    if (m_bSet) ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousSignal);
  }
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

  // False when the limit could not be set; the test must not go on then.
  bool Set() const { return m_bSet; }

 private:
  rlimit m_previous{};
  void (*m_previousSignal)(int) = SIG_DFL;
  bool m_bSet = false;
};

}  // namespace quorvane
