#pragma once
// A server's thread for the work of the commands it answers, started once: its main thread
// meanwhile keeps talking to rank 0 (heartbeats, cancels). Waiting for the work wakes as soon
// as it is done.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quorvane {

class CShareWorker {
 public:
  CShareWorker();
  CShareWorker(const CShareWorker&) = delete;
  CShareWorker& operator=(const CShareWorker&) = delete;
  ~CShareWorker();

  // Starts the work (the last one done); without a thread it is done here before returning.
  void Start(std::function<void()> work);
  // True once the work is done; waits at most `patience` for it.
  bool WaitDone(std::chrono::microseconds patience);

 private:
  void Serve();

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::function<void()> m_work;  // the work to take, empty once taken
  bool m_bDone = true;
  bool m_bQuit = false;
  std::thread m_thread;
};

}  // namespace quorvane
