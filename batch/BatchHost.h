#pragma once
// The headless host as the batch program's runtime: the same in-memory window system, plus a
// way for the window thread to sleep until the worker posts something and a hook that runs
// after every posted task, so the figures can be read between one task and the next. The
// hook runs on the window thread, inside PumpPosted; set it only from that thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/headless/HeadlessHost.h"

class CBatchHost : public CHeadlessHost {
 public:
  void SetTaskObserver(std::function<void()> observer) { m_observer = std::move(observer); }
  // Returns when a task was posted since the last call, or after the timeout.
  void WaitForPosted(std::chrono::milliseconds timeout);

  void Post(std::function<void()> task) override;

 private:
  std::function<void()> m_observer;
  std::mutex m_wakeLock;
  std::condition_variable m_wake;
  bool m_bPosted = false;
};
