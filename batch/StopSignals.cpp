#include "batch/StopSignals.h"

#include <atomic>
#include <cstddef>

namespace quorvane {

namespace {

constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// Touched by the handler, so it must not hide a lock.
std::atomic<int> g_caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RecordStopSignal(int signal) {
  int none = 0;
  g_caught.compare_exchange_strong(none, signal);
}

}  // namespace

CStopSignals::CStopSignals() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction previous {};
    if (sigaction(kStopSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes that a signal interrupts go on, so no file is left short.
    action.sa_flags = SA_RESTART;
    m_bInstalled[i] = sigaction(kStopSignals[i], &action, &m_previous[i]) == 0;
  }
}

CStopSignals::~CStopSignals() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    if (m_bInstalled[i]) sigaction(kStopSignals[i], &m_previous[i], nullptr);
}

int StopSignal() { return g_caught.load(); }

const char* StopSignalName(int signal) {
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
}

int StopSignalStatus(int signal) { return 128 + signal; }

}  // namespace quorvane
