#pragma once
// SIGINT and SIGTERM end the window as its close box does. The handler only writes the
// signal's number into a pipe (the self-pipe form; nothing else is safe in a handler), and the
// GUI thread, woken by a socket notifier on the pipe, runs the action. A signal the program
// was started with ignored stays ignored.

#include <signal.h>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace quorvane {

class CQtStopSignals {
 public:
  // Installs the handlers until the object goes; at most one at a time. Make it on the GUI
  // thread once the QApplication exists; onSignal runs there, once for the signals caught since
  // it last ran.
  explicit CQtStopSignals(std::function<void()> onSignal);
  ~CQtStopSignals();
  CQtStopSignals(const CQtStopSignals&) = delete;
  CQtStopSignals& operator=(const CQtStopSignals&) = delete;

 private:
  void Drain();

  std::function<void()> m_onSignal;
  int m_pipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> m_notifier;
  struct sigaction m_previous[2];
  bool m_bInstalled[2] = {};
};

}  // namespace quorvane
