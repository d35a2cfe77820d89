#pragma once
// SIGINT, SIGTERM and SIGHUP as requests to stop a batch run. The handler only stores the
// signal's number in a lock-free atomic (the first signal wins); the session looks at it
// between its waits and stops the run as Stop Training does, so no write is ever cut short. A
// signal the process was started with ignored stays ignored, as nohup asks.

#include <signal.h>

namespace quorvane {

// Installs the handlers for the object's lifetime, then restores what was there before. At
// most one at a time.
class CStopSignals {
 public:
  CStopSignals();
  ~CStopSignals();
  CStopSignals(const CStopSignals&) = delete;
  CStopSignals& operator=(const CStopSignals&) = delete;

 private:
  struct sigaction m_previous[3];
  bool m_bInstalled[3] = {};
};

// The first stop signal caught, or 0. Any thread.
int StopSignal();
// "SIGINT", "SIGTERM" or "SIGHUP".
const char* StopSignalName(int signal);
// The exit status a shell gives a process that the signal ended: 128 plus its number.
int StopSignalStatus(int signal);

}  // namespace quorvane
