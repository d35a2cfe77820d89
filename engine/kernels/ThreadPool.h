#pragma once
// The engine's worker threads, created once for the process and shared by every kernel call.
// A parallel loop runs task(i) for each index of its range on the caller and the pool's
// threads and returns when all have run; tasks must write disjoint outputs, so the result never
// depends on which thread ran which index. One loop runs at a time: a loop started while
// another is running (or from inside a task) runs its indices on the calling thread alone.
// Threads the system will not start (a process limit, no memory) are done without: a loop runs
// on the threads there are, down to the caller alone, with the same results.

#include <cstddef>
#include <functional>

namespace quorvane {

// Threads a parallel loop uses, the caller included: by default the cores the process may run
// on, or the value of the environment variable QUORVANE_THREADS when it is a positive number.
unsigned EngineThreads();

// Sets the threads of later loops; 0 restores the default. Safe to call between loops.
void SetEngineThreads(unsigned count);

// Runs task(i) for every i in [0, count) and returns when all have finished. An exception
// thrown by a task is rethrown here after the loop (the first one caught).
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& task);

// Work, in multiply-adds or the like, below which a loop costs less on the calling thread alone
// than the pool's wake-up and share-out (measured with the small-problem benchmarks).
constexpr double kSharedWorkThreshold = 150000;

// While one lives, every loop the thread that made it starts runs on that thread alone, in
// index order: for work whose loops, each worth sharing, come too many and too short for the
// pool to pay (a small training step). Scopes nest; the last one made decides.
class CSerialLoops {
 public:
  explicit CSerialLoops(bool serial);
  ~CSerialLoops();
  CSerialLoops(const CSerialLoops&) = delete;
  CSerialLoops& operator=(const CSerialLoops&) = delete;

 private:
  bool m_bPrevious;
};

// Whether loops started on this thread now run on it alone.
bool LoopsAreSerial();

// ParallelFor when `work` (the whole loop's) reaches kSharedWorkThreshold, else the same indices
// in order on the calling thread, without building a std::function or touching the pool.
template <class Task>
void ParallelForWork(std::size_t count, double work, Task&& task) {
  if (work < kSharedWorkThreshold || count <= 1 || LoopsAreSerial()) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  ParallelFor(count, task);
}

// For tests: while on, the system refuses every new thread of the engine, as a process limit
// does.
void RefuseEngineThreadStartsForTesting(bool refuse);

}  // namespace quorvane
