/*
 * Spreads the indices of a loop over a shared set of worker threads and the thread that asked for
 * it. The one pool publishes the task, the count and the number of helpers under m_lock, raises
 * m_generation and wakes the workers. Caller and helpers then draw indices from m_next until it
 * reaches the count. A published loop returns only once m_pending is back to zero, so no helper
 * still uses the caller's task after that.
 */
#include "engine/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How long an idle worker keeps looking for the next loop before it sleeps.
constexpr std::chrono::microseconds kSpin{200};

unsigned DefaultThreads() {
  if (const char* text = std::getenv("QUORVANE_THREADS")) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // The whole text must be a number from 1 to 1024: "8" is taken, while "8x", "0" and "2000"
    // fall through to the core count.
    if (end != text && *end == '\0' && value > 0 && value <= 1024) return unsigned(value);
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

// Workers wait for a new generation of work: they spin briefly, because kernels start loops in
// quick succession, and then sleep on the condition variable.
class CPool {
 public:
  ~CPool() {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_bQuit = true;
      // The workers' wait tests only m_generation, so setting m_bQuit alone would leave sleeping
      // threads asleep and the joins below waiting.
      ++m_generation;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
  }

  unsigned Threads() const { return m_threadsWanted.load(); }
  void SetThreads(unsigned count) { m_threadsWanted = count > 0 ? count : DefaultThreads(); }

  // A loop that finds m_runLock taken runs inline instead of waiting, so a task on a worker can
  // start a loop of its own without deadlock. Inline, an exception leaves at once and drops the
  // later indices; on the pool the other indices still run, and the first exception recorded is
  // thrown at the end.
  void Run(std::size_t count, const std::function<void(std::size_t)>& task) {
    thread_local bool insideTask = false;
    std::unique_lock<std::mutex> busy(m_runLock, std::try_to_lock);
    const unsigned threads = Threads();
    if (insideTask || !busy.owns_lock() || threads <= 1 || count <= 1) {
      for (std::size_t i = 0; i < count; ++i) task(i);
      return;
    }
    // The caller works too: 8 threads and 3 indices need only 2 helpers.
    const unsigned helpers = static_cast<unsigned>(std::min<std::size_t>(threads - 1, count - 1));
    StartThreads(helpers);
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_task = &task;
      m_count = count;
      m_next = 0;
      m_helpers = helpers;
      m_pending = helpers;
      m_error = nullptr;
      ++m_generation;
    }
    m_wake.notify_all();
    insideTask = true;
    Work();
    insideTask = false;
    std::unique_lock<std::mutex> lock(m_lock);
    m_done.wait(lock, [this] { return m_pending.load() == 0; });
    m_task = nullptr;
    if (m_error) std::rethrow_exception(m_error);
  }

 private:
  void StartThreads(unsigned helpers) {
    while (m_threads.size() < helpers) {
      const unsigned index = static_cast<unsigned>(m_threads.size());
      m_threads.emplace_back([this, index] { Serve(index); });
    }
  }

  void Serve(unsigned index) {
    std::uint64_t seen = 0;
    for (;;) {
      const auto spinEnd = std::chrono::steady_clock::now() + kSpin;
      while (m_generation.load(std::memory_order_acquire) == seen &&
             std::chrono::steady_clock::now() < spinEnd) {
        std::this_thread::yield();
      }
      std::unique_lock<std::mutex> lock(m_lock);
      m_wake.wait(lock, [&] { return m_generation.load() != seen; });
      seen = m_generation.load();
      if (m_bQuit) return;
      // A new thread starts with seen at 0 and may wake for the previous loop. Its index is not
      // below that loop's m_helpers, so it skips the loop and leaves m_pending alone.
      if (index >= m_helpers) continue;
      lock.unlock();
      Work();
      lock.lock();
      // Counted down under m_lock, so the caller cannot miss the notification between testing
      // m_pending and going to sleep.
      if (--m_pending == 0) m_done.notify_one();
    }
  }

  // Takes indices until none is left.
  void Work() {
    for (;;) {
      const std::size_t i = m_next.fetch_add(1);
      if (i >= m_count) return;
      try {
        (*m_task)(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(m_errorLock);
        if (!m_error) m_error = std::current_exception();
      }
    }
  }

  std::atomic<unsigned> m_threadsWanted{DefaultThreads()};
  std::mutex m_runLock;  // one loop at a time
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::vector<std::thread> m_threads;
  std::atomic<std::uint64_t> m_generation{0};
  bool m_bQuit = false;
  const std::function<void(std::size_t)>* m_task = nullptr;
  std::size_t m_count = 0;
  std::atomic<std::size_t> m_next{0};
  unsigned m_helpers = 0;
  std::atomic<unsigned> m_pending{0};
  std::mutex m_errorLock;
  std::exception_ptr m_error;
};

CPool& Pool() {
  static CPool pool;
  return pool;
}

}  // namespace

unsigned EngineThreads() { return Pool().Threads(); }

void SetEngineThreads(unsigned count) { Pool().SetThreads(count); }

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& task) {
  Pool().Run(count, task);
}
