#pragma once
// The machine's ceiling for the engine's threads: every thread runs the tile kernel on operands
// of its own that stay in its cache, so no thread waits for another or for memory. The speed-up
// of that work on T threads is the most any kernel can reach on them.

#include <vector>

namespace quorvane {

class CCeilingWork {
 public:
  explicit CCeilingWork(unsigned threads);
  // `calls` tile kernel calls on each thread, through the engine's pool.
  void Run(int calls);

 private:
  std::vector<std::vector<double>> m_work;
};

}  // namespace quorvane
