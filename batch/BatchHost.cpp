/*
 * Queues each posted task through the base host, then sets a guarded flag, so a post made before
 * the wait still ends it.
 */
#include "batch/BatchHost.h"

namespace quorvane {

void CBatchHost::WaitForPosted(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_wakeLock);
  m_wake.wait_for(lock, timeout, [this] { return m_bPosted; });
  m_bPosted = false;
}

void CBatchHost::Post(std::function<void()> task) {
  CHeadlessHost::Post(std::move(task));
  {
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_bPosted = true;
  }
  m_wake.notify_one();
}

}  // namespace quorvane
