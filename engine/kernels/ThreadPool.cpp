#include "engine/kernels/ThreadPool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvane {

namespace {

// How long an idle thread keeps looking for the next loop (or the caller for the end of one)
// before it sleeps: kernels start loops in quick succession.
constexpr std::chrono::microseconds kSpin{200};
// The state of the current loop in one word: its number, whether it is closed to helpers that
// have not joined yet, and how many helpers are inside it. The caller waits only for helpers
// that joined, never for one the system has not scheduled yet.
constexpr unsigned kLoopShift = 24;
constexpr std::uint64_t kClosed = std::uint64_t{1} << 23;
constexpr std::uint64_t kActiveMask = kClosed - 1;
// After the system refused a thread, how long loops make do before they ask again, so a lasting
// limit costs one refused start a second instead of one a loop.
constexpr std::chrono::seconds kRetryPause{1};

std::atomic<bool> g_bRefuseStarts{false};

std::uint64_t LoopOf(std::uint64_t state) { return state >> kLoopShift; }

unsigned DefaultThreads() {
  if (const char* text = std::getenv("QUORVANE_THREADS")) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end != text && *end == '\0' && value > 0 && value <= 1024) return unsigned(value);
  }
  // The cores this process may run on, which a container or taskset may limit below the
  // machine's count.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return static_cast<unsigned>(CPU_COUNT(&allowed));
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Spins until done() holds or kSpin has passed; true when it holds.
template <class Done>
bool SpinUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + kSpin;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      CpuRelax();
    }
    if (std::chrono::steady_clock::now() >= end) return done();
  }
}

class CPool {
 public:
  ~CPool() {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_bQuit = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
  }

  unsigned Threads() const { return m_threadsWanted.load(); }
  void SetThreads(unsigned count) {
    m_threadsWanted = count > 0 ? count : DefaultThreads();
    m_bRetryNow = true;
  }

  void Run(std::size_t count, const std::function<void(std::size_t)>& task) {
    thread_local bool insideTask = false;
    std::unique_lock<std::mutex> busy(m_runLock, std::try_to_lock);
    const unsigned threads = Threads();
    if (insideTask || !busy.owns_lock() || threads <= 1 || count <= 1) {
      for (std::size_t i = 0; i < count; ++i) task(i);
      return;
    }
    const std::uint64_t loop = LoopOf(m_state.load()) + 1;
    const unsigned helpers = StartThreads(
        static_cast<unsigned>(std::min<std::size_t>(threads - 1, count - 1)), loop - 1);
    if (helpers == 0) {
      for (std::size_t i = 0; i < count; ++i) task(i);
      return;
    }
    m_task = &task;
    m_count = count;
    m_next = 0;
    m_error = nullptr;
    m_helpers = helpers;
    m_state.store(loop << kLoopShift);
    if (m_sleepers.load() > 0) {
      std::lock_guard<std::mutex> lock(m_lock);
      m_wake.notify_all();
    }
    insideTask = true;
    Work();
    insideTask = false;
    // Every index is taken: close the loop and wait for the helpers still inside it.
    if ((m_state.fetch_or(kClosed) & kActiveMask) != 0 &&
        !SpinUntil([this] { return (m_state.load() & kActiveMask) == 0; })) {
      std::unique_lock<std::mutex> lock(m_lock);
      m_done.wait(lock, [this] { return (m_state.load() & kActiveMask) == 0; });
    }
    m_task = nullptr;
    if (m_error) std::rethrow_exception(m_error);
  }

 private:
  // Starts helpers up to the number wanted and returns how many the loop has. New threads
  // start from the last loop announced, so they take part in the next one.
  unsigned StartThreads(unsigned wanted, std::uint64_t lastLoop) {
    const auto now = std::chrono::steady_clock::now();
    if (m_threads.size() < wanted && (m_bRetryNow.exchange(false) || now >= m_retryAfter)) {
      try {
        while (m_threads.size() < wanted) {
          if (g_bRefuseStarts.load())
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
          const unsigned index = static_cast<unsigned>(m_threads.size());
          m_threads.emplace_back([this, index, lastLoop] { Serve(index, lastLoop); });
        }
      } catch (const std::system_error&) {  // a process or thread limit
        m_retryAfter = now + kRetryPause;
      } catch (const std::bad_alloc&) {  // no memory for the thread's state
        m_retryAfter = now + kRetryPause;
      }
    }
    return static_cast<unsigned>(std::min<std::size_t>(wanted, m_threads.size()));
  }

  // Joins loop `loop` unless it is closed, already over, or has enough helpers without this
  // thread; true when joined.
  bool Join(unsigned index, std::uint64_t loop) {
    std::uint64_t state = m_state.load();
    for (;;) {
      if (LoopOf(state) != loop || (state & kClosed) || index >= m_helpers.load()) return false;
      if (m_state.compare_exchange_weak(state, state + 1)) return true;
    }
  }

  void Serve(unsigned index, std::uint64_t seen) {
    for (;;) {
      // Sequentially consistent: with the caller's store of m_state and load of m_sleepers it
      // makes sure that a helper going to sleep either sees the new loop or is woken.
      auto fresh = [&] { return LoopOf(m_state.load()) != seen; };
      if (!SpinUntil(fresh)) {
        std::unique_lock<std::mutex> lock(m_lock);
        ++m_sleepers;
        m_wake.wait(lock, [&] { return fresh() || m_bQuit; });
        --m_sleepers;
        if (m_bQuit) return;
      }
      seen = LoopOf(m_state.load());
      if (!Join(index, seen)) continue;
      Work();
      const std::uint64_t before = m_state.fetch_sub(1);
      if ((before & kClosed) && (before & kActiveMask) == 1) {
        // Under the lock, so that a caller about to sleep cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(m_lock);
        m_done.notify_one();
      }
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
  std::mutex m_lock;     // sleeping and waking only
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::vector<std::thread> m_threads;
  std::chrono::steady_clock::time_point m_retryAfter;  // with m_threads, under m_runLock
  std::atomic<bool> m_bRetryNow{false};                // a new thread count asks at once
  std::atomic<std::uint64_t> m_state{0};               // see kLoopShift
  std::atomic<unsigned> m_sleepers{0};
  bool m_bQuit = false;
  // The current loop; written before m_state announces it, read by the helpers that joined.
  std::atomic<unsigned> m_helpers{0};
  const std::function<void(std::size_t)>* m_task = nullptr;
  std::size_t m_count = 0;
  std::atomic<std::size_t> m_next{0};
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

namespace {
thread_local bool t_bSerialLoops = false;
}  // namespace

CSerialLoops::CSerialLoops(bool serial) : m_bPrevious(t_bSerialLoops) { t_bSerialLoops = serial; }

CSerialLoops::~CSerialLoops() { t_bSerialLoops = m_bPrevious; }

bool LoopsAreSerial() { return t_bSerialLoops; }

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (t_bSerialLoops) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  Pool().Run(count, task);
}

void RefuseEngineThreadStartsForTesting(bool refuse) { g_bRefuseStarts = refuse; }

}  // namespace quorvane
