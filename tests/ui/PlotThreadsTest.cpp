#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/RecordingCanvas.h"
#include "ui/ClassMapPlot.h"
#include "ui/IterationPlot.h"
#include "ui/SummaryPlot.h"

namespace quorvane {

namespace {

CDoubleArray List(const std::vector<double>& values) {
  CDoubleArray a;
  for (double v : values) a.Add(v);
  return a;
}

// A worker hands over histories, trial errors and maps while the window thread paints and
// clears; run under ThreadSanitizer this shows the point lists are race-free.
TEST(PlotThreads, PaintingAndClearingWhileARunHandsOverItsPoints) {
  CIterationPlot iteration;
  CSummaryPlot summary;
  CClassMapPlot map;
  map.SetPatterns(List({0, 1}), List({0, 1}), List({0, 1}));
  map.ShowMap(1);

  std::atomic<bool> done{false};
  std::thread worker([&] {
    CDoubleArray errors, trials;
    for (int trial = 0; trial < 60; ++trial) {
      errors.RemoveAll();
      for (int k = 0; k < 500; ++k) errors.Add(1.0 / (k + 1 + trial));
      if (trial % 2 == 1)
        iteration.AddCurve(errors, 1);
      else
        iteration.SetHistory(errors, 0);
      trials.Add(errors[errors.GetSize() - 1]);
      summary.SetErrors(trials, static_cast<std::uint32_t>(trial / 10 + 1), 0);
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
  const CIterationPlot::CState last = iteration.Snapshot();
  EXPECT_EQ(last.m_aX.GetSize(), last.m_aY.GetSize());
  EXPECT_LE(last.m_dXUpper, 3.0) << "500 iterations stay within 10^3";
}

// What is torn in a snapshot of the iteration plot whose histories are those of
// ASnapshotIsNeverTornByAHandOver; empty when it is whole.
std::string TearIn(const CIterationPlot::CState& s) {
  const std::size_t n = s.m_aY.GetSize();
  if (s.m_aX.GetSize() != n) return "lists of different lengths";
  if (n == 0) return "an emptied history";
  const double error = 1.0 / static_cast<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (s.m_aX[i] != static_cast<double>(i + 1)) return "iteration numbers out of order";
    if (s.m_aY[i] != error) return "a point of another history";
  }
  if (s.m_dYUpper != std::log10(error) || s.m_dYLower != std::log10(error))
    return "bounds of another history";
  return {};
}

std::string TearIn(const CClassMapPlot::CState& m) {
  const std::size_t patterns = m.m_aPatX.GetSize(), cells = m.m_aMapX.GetSize();
  if (m.m_aPatY.GetSize() != patterns || m.m_aPatClass.GetSize() != patterns)
    return "pattern lists of different lengths";
  if (m.m_aMapY.GetSize() != cells || m.m_aMapOut.GetSize() != cells)
    return "map lists of different lengths";
  return {};
}

// Every snapshot is the state after one whole hand-over: its points are one history, its
// error correction bounds that history's, and the map's lists belong together.
TEST(PlotThreads, ASnapshotIsNeverTornByAHandOver) {
  CIterationPlot iteration;
  CClassMapPlot map;
  // Every history of n points has the error 1 / n throughout.
  auto history = [](std::size_t n) {
    return List(std::vector<double>(n, 1.0 / static_cast<double>(n)));
  };
  iteration.SetHistory(history(1), 2);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int unit = 1; unit <= 2000; ++unit) {
      iteration.SetHistory(history(static_cast<std::size_t>(unit % 300 + 1)), 2);
      const std::vector<double> patterns(static_cast<std::size_t>(unit % 7 + 2), unit);
      map.SetPatterns(List(patterns), List(patterns), List(patterns));
      map.Sample([](double x, double y) { return x - y; });
    }
    done = true;
  });
  std::string tear;
  std::size_t snapshots = 0;
  while (tear.empty() && (!done || snapshots == 0)) {
    tear = TearIn(iteration.Snapshot());
    if (tear.empty()) tear = TearIn(map.Snapshot());
    ++snapshots;
  }
  worker.join();
  EXPECT_EQ(tear, "") << "after " << snapshots << " snapshots";
}

}  // namespace

}  // namespace quorvane
