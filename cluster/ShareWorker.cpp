/*
 * Runs one piece of work at a time on a lasting thread. The work, done and quit fields are guarded
 * by one mutex, and one condition variable signals both new work and its completion.
 */
#include "cluster/ShareWorker.h"

#include <system_error>

namespace quorvane {

CShareWorker::CShareWorker() {
  try {
    m_thread = std::thread([this] { Serve(); });
  } catch (const std::system_error&) {
    // Start then runs each work in place: no heartbeats meanwhile, so a long share may count
    // as lost.
  }
}

CShareWorker::~CShareWorker() {
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_bQuit = true;
  }
  m_wake.notify_all();
  // Work already taken is finished before the join returns; work still waiting is dropped, since
  // Serve checks the quit flag first.
  if (m_thread.joinable()) m_thread.join();
}

void CShareWorker::Start(std::function<void()> work) {
  if (!m_thread.joinable()) {
    work();
    return;
  }
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_work = std::move(work);
    m_bDone = false;
  }
  m_wake.notify_all();
}

bool CShareWorker::WaitDone(std::chrono::microseconds patience) {
  std::unique_lock<std::mutex> hold(m_lock);
  return m_wake.wait_for(hold, patience, [this] { return m_bDone; });
}

void CShareWorker::Serve() {
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    m_wake.wait(hold, [this] { return m_bQuit || m_work; });
    if (m_bQuit) return;
    std::function<void()> work = std::move(m_work);
    // A moved-from std::function may still test as non-empty, and the loop would then take it
    // twice.
    m_work = nullptr;
    // Unlocked during the work so that WaitDone can time out and return meanwhile.
    hold.unlock();
    work();
    hold.lock();
    m_bDone = true;
    m_wake.notify_all();
  }
}

}  // namespace quorvane
