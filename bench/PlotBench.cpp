// Painting the plots into an off-screen raster: a 100000-point iteration curve (the
// first-order methods' default run) and full classification maps, typical and at the cap.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/headless/RasterCanvas.h"
#include "ui/ClassMapPlot.h"
#include "ui/IterationPlot.h"

namespace quorvane {

namespace {

// Client sizes of the panels in the main window.
constexpr CSize kCurvePanel{415, 278};
constexpr CSize kMapPanel{288, 269};

void PaintIterationCurve(benchmark::State& state) {
  CIterationPlot plot;
  CDoubleArray errors;
  for (int k = 0; k < 100000; ++k) errors.Add(0.5 * std::exp(-k / 15000.0) + 1e-4 * (k % 7));
  plot.SetHistory(errors, 0);
  for (auto _ : state) {
    CRasterCanvas canvas(kCurvePanel.cx, kCurvePanel.cy);
    plot.Draw(canvas, kCurvePanel);
    benchmark::DoNotOptimize(canvas.Pixel(100, 100));
  }
}
BENCHMARK(PaintIterationCurve)->Unit(benchmark::kMillisecond);

// A map whose patterns span the given extent on both axes, sampled by a smooth boundary.
void FillMap(CClassMapPlot& map, double extent) {
  CDoubleArray xs, ys, classes;
  for (double x : {0.0, extent})
    for (double y : {0.0, extent}) {
      xs.Add(x);
      ys.Add(y);
      classes.Add(x > y ? 1.0 : 0.0);
    }
  map.SetPatterns(xs, ys, classes);
  map.ShowMap(1);
  map.Sample([extent](double x, double y) { return std::sin(6 * x / extent) > y / extent; });
}

void PaintClassMap(benchmark::State& state) {
  CClassMapPlot map;
  FillMap(map, static_cast<double>(state.range(0)));
  for (auto _ : state) {
    CRasterCanvas canvas(kMapPanel.cx, kMapPanel.cy);
    map.Draw(canvas, kMapPanel);
    benchmark::DoNotOptimize(canvas.Pixel(100, 100));
  }
  state.counters["cells"] = static_cast<double>(map.Snapshot().m_aMapOut.GetSize());
}
// Extent 1 gives the usual grid of some 60000 cells; 1000000 the capped one of a million.
BENCHMARK(PaintClassMap)->Arg(1)->Arg(1000000)->Unit(benchmark::kMillisecond);

void SampleClassMap(benchmark::State& state) {
  CClassMapPlot map;
  FillMap(map, static_cast<double>(state.range(0)));
  for (auto _ : state) map.Sample([](double x, double y) { return x - y; });
  state.counters["cells"] = static_cast<double>(map.Snapshot().m_aMapOut.GetSize());
}
BENCHMARK(SampleClassMap)->Arg(1)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quorvane
