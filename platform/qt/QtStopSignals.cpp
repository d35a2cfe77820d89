/*
 * Turns stop signals into a call on the GUI thread: WriteStopSignal puts a byte in a pipe, the
 * notifier on the read end wakes the event loop, and Drain empties the pipe and runs the action.
 * The write end is a global because a signal handler is given no object.
 */
#include "platform/qt/QtStopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstddef>

namespace quorvane {

namespace {

constexpr int kStopSignals[2] = {SIGINT, SIGTERM};

// The pipe's write end, read by the handler.
std::atomic<int> g_writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void WriteStopSignal(int signal) {
  // write may change errno, which the interrupted code may be about to read.
  const int savedErrno = errno;
  const char byte = static_cast<char>(signal);
  // A full pipe already holds a wake-up; the byte may then be dropped.
  [[maybe_unused]] const ssize_t written = ::write(g_writeEnd.load(), &byte, 1);
  errno = savedErrno;
}

}  // namespace

CQtStopSignals::CQtStopSignals(std::function<void()> onSignal) : m_onSignal(std::move(onSignal)) {
  // Nonblocking ends keep the handler from stalling on a full pipe and let Drain's loop end once
  // the pipe is empty.
  if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_writeEnd = m_pipe[1];
  m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction previous {};
    if (sigaction(kStopSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_handler = WriteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_bInstalled[i] = sigaction(kStopSignals[i], &action, &m_previous[i]) == 0;
  }
}

CQtStopSignals::~CQtStopSignals() {
  // The old actions come back first, before the pipe the handler writes to is closed.
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    if (m_bInstalled[i]) sigaction(kStopSignals[i], &m_previous[i], nullptr);
  m_notifier.reset();
  g_writeEnd = -1;
  for (int end : m_pipe)
    if (end >= 0) ::close(end);
}

void CQtStopSignals::Drain() {
  char bytes[16];
  bool caught = false;
  while (::read(m_pipe[0], bytes, sizeof bytes) > 0) caught = true;
  if (caught) m_onSignal();
}

}  // namespace quorvane
