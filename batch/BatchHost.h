#pragma once
// The headless host as the batch program's runtime: the same in-memory window system, plus a
// way for the window thread to sleep until the worker posts something. Its panels paint
// nothing: nobody sees them, and a map of a large data set would cost a drawing call a pattern.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/headless/HeadlessHost.h"

namespace quorvane {

class CBatchHost : public CHeadlessHost {
 public:
  CBatchHost() { SetPanelPaint(PanelPaint::Skip); }

  // Returns when a task was posted since the last call, or after the timeout.
  void WaitForPosted(std::chrono::milliseconds timeout);

  void Post(std::function<void()> task) override;

 private:
  std::mutex m_wakeLock;
  std::condition_variable m_wake;
  bool m_bPosted = false;
};

}  // namespace quorvane
