#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/headless/RecordingCanvas.h"
#include "ui/ClassMapPlot.h"
#include "ui/IterationPlot.h"
#include "ui/SummaryPlot.h"

namespace {

// A worker hands over histories, trial errors and maps while the window thread paints and
// clears; run under ThreadSanitizer this shows the point lists are race-free.
TEST(PlotThreads, PaintingAndClearingWhileARunHandsOverItsPoints) {
  CIterationPlot iteration;
  CSummaryPlot summary;
  CClassMapPlot map;
  map.m_aPatX.Add(0);
  map.m_aPatX.Add(1);
  map.m_aPatY.Add(0);
  map.m_aPatY.Add(1);
  map.m_aPatClass.Add(0);
  map.m_aPatClass.Add(1);
  map.ShowMap(1);

  std::atomic<bool> done{false};
  std::thread worker([&] {
    CDoubleArray errors, trials;
    for (int trial = 0; trial < 60; ++trial) {
      errors.RemoveAll();
      for (int k = 0; k < 500; ++k) errors.Add(1.0 / (k + 1 + trial));
      iteration.ShowHistory(errors, trial % 2 == 1, trial % 2);
      trials.Add(errors[errors.GetSize() - 1]);
      summary.ShowErrors(trials, static_cast<std::uint32_t>(trial / 10 + 1), 0);
      if (trial % 20 == 0) map.Sample([trial](double x, double y) { return x + y - trial; });
    }
    done = true;
  });
  std::size_t paints = 0;
  while (!done) {
    CRecordingCanvas a, b, c;
    iteration.Draw(a, CSize{415, 278});
    summary.Draw(b, CSize{415, 277});
    map.Draw(c, CSize{288, 269});
    if (++paints % 5 == 0) {
      iteration.Clear();
      summary.Clear();
    }
  }
  worker.join();
  std::lock_guard<std::mutex> lock(iteration.m_lock);
  EXPECT_EQ(iteration.m_aX.GetSize(), iteration.m_aY.GetSize());
  EXPECT_LE(iteration.m_dXUpper, 3.0) << "500 iterations stay within 10^3";
}

}  // namespace
