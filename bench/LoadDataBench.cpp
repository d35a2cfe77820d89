// Load Data on a generated file of a million two-input patterns: reading, counting, the
// Data Set Information dialog (answered headless) and filling the arrays.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/DataLoader.h"
#include "model/SharedState.h"
#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"

namespace quorvane {

namespace {

// The text is built in memory and written once. Each line takes 21 bytes, so the 32 reserved per
// pattern spare any regrowth. Binary mode keeps "\r\n" as written, and the stream's destructor
// flushes the file before the caller loads it.
std::string MakeDataFile(int patterns) {
  std::string path = (std::filesystem::temp_directory_path() / "quorvane-bench-data.txt").string();
  std::ofstream out(path, std::ios::binary);
  std::string text;
  text.reserve(static_cast<std::size_t>(patterns) * 32);
  char line[96];
  for (int p = 0; p < patterns; ++p) {
    // Pattern 1000 gives 0.000000, 0.289900 and 0, since 1000 % 777 is 223 and 223 * 0.0013 is
    // 0.2899.
    int n = std::snprintf(line, sizeof line, "%.6f\t%.6f\t%d\r\n", (p % 1000) * 0.001,
                          (p % 777) * 0.0013, p % 2);
    text.append(line, static_cast<std::size_t>(n));
  }
  out << text;
  return path;
}

void LoadMillionPatterns(benchmark::State& bench) {
  const std::string path = MakeDataFile(1000000);
  CHeadlessHost host;
  CSharedState state;
  CDataSetInfoDlg info;
  for (auto _ : bench) {
    // The file choice and the OK click are set up again before each load, inside the timed loop.
    host.AnswerFileChoice(path);
    host.ExpectDialog(IDD_DATASET_INFO, [](CHeadlessWindow& w) { w.Click(kIdOk); });
    if (LoadDataFile(state, info) != LoadOutcome::Loaded) bench.SkipWithError("load failed");
    benchmark::DoNotOptimize(state.m_pInputs.Data());
  }
  bench.counters["patterns"] = state.m_nPatterns;
  // The size has to be read before the file is removed, or file_size would throw.
  bench.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::remove(path);
}
BENCHMARK(LoadMillionPatterns)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

}  // namespace quorvane

using namespace quorvane;

BENCHMARK_MAIN();
