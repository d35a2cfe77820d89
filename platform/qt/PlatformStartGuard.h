#pragma once
// Qt's platform starts inside the QApplication's constructor and aborts the process when it
// cannot (after a few lines of its own). While a guard lives, Qt's messages are held back and
// such a failure ends the program with our one line and status 1 instead; when the guard ends,
// the messages held go on to the handler that was there before, in their order.

#include <QtGlobal>
#include <string>

namespace quorvane {

class CPlatformStartGuard {
 public:
  // An empty line leaves Qt's messages and its abort alone.
  explicit CPlatformStartGuard(const std::string& failureLine);
  ~CPlatformStartGuard();
  CPlatformStartGuard(const CPlatformStartGuard&) = delete;
  CPlatformStartGuard& operator=(const CPlatformStartGuard&) = delete;

 private:
  QtMessageHandler m_previous = nullptr;  // set while our handler is installed
};

}  // namespace quorvane
