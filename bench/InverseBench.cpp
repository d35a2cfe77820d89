// The inverse of a damped quasi-Hessian (N = 2, M = 201, 401, 801, 1601) on 1, 2, 4, 8 and all
// threads: the engine's decomposition, its column solves and both together, beside LAPACK's
// dgetrf + dgetri on the same thread counts. The closing table gives, per size and thread
// count, the medians of the repetitions, our time over LAPACK's at its best thread count and
// our speed-up over one thread beside the machine's ceiling on as many threads (the speed-up of
// the same tile kernel work on every thread, which other work on the machine lowers). Alternate
// the sides between processes with --benchmark_filter (Engine or LAPACK) on a shared machine;
// each process prints the rows it ran.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchNetwork.h"
#include "MachineCeiling.h"
#include "OpenBlasReference.h"
#include "engine/kernels/LUInverse.h"
#include "engine/kernels/LUSolve.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/StateOperations.h"

namespace quorvane {

namespace {

constexpr std::uint32_t kInputs = 2;
constexpr std::uint32_t kUnits[] = {50, 100, 200, 400};  // M = 4 H + 1
constexpr std::uint32_t kPatterns = 1000;
constexpr double kMu = 0.1;

unsigned Cores() { return std::max(1u, std::thread::hardware_concurrency()); }
std::vector<unsigned> ThreadCounts() { return {1u, 2u, 4u, 8u, Cores()}; }

// The damped quasi-Hessian of order 4 H + 1, built once per size.
const std::vector<double>& Damped(std::uint32_t H) {
  static std::map<std::uint32_t, std::vector<double>> matrices;
  std::vector<double>& damped = matrices[H];
  if (!damped.empty()) return damped;
  SetEngineThreads(0);
  CSharedState s;
  if (!MakeBenchNetwork(s, kPatterns, kInputs, H, false) || !BuildQuasiHessian(s)) return damped;
  const std::size_t M = s.m_nParams;
  damped.assign(s.m_pHessian.Data(), s.m_pHessian.Data() + M * M);
  for (std::size_t i = 0; i < M; ++i) damped[i * M + i] += kMu;
  return damped;
}

std::size_t Order(const std::vector<double>& a) {
  std::size_t n = 0;
  while (n * n < a.size()) ++n;
  return n;
}

enum class Part { kDecomposition, kColumns, kBoth };

void EngineBench(benchmark::State& state, std::uint32_t H, unsigned threads, Part part) {
  const std::vector<double>& damped = Damped(H);
  if (damped.empty()) return state.SkipWithError("no memory");
  SetEngineThreads(threads);
  const std::size_t n = Order(damped);
  std::vector<double> factors(damped), inverse(n * n);
  std::vector<std::size_t> perm(n);
  if (part == Part::kColumns && !LUdcmp(factors.data(), n, perm.data()))
    return state.SkipWithError("no memory");
  for (auto _ : state) {
    if (part != Part::kColumns) {
      state.PauseTiming();
      std::copy(damped.begin(), damped.end(), factors.begin());
      state.ResumeTiming();
      if (!LUdcmp(factors.data(), n, perm.data())) return state.SkipWithError("no memory");
    }
    if (part != Part::kDecomposition &&
        !LUInverse(factors.data(), n, perm.data(), inverse.data())) {
      return state.SkipWithError("no memory");
    }
    benchmark::DoNotOptimize(inverse.data());
    benchmark::DoNotOptimize(factors.data());
  }
}

void LapackBench(benchmark::State& state, std::uint32_t H, unsigned threads) {
  const std::vector<double>& damped = Damped(H);
  if (damped.empty()) return state.SkipWithError("no memory");
  SetEngineThreads(1);
  UseOpenBlasThreads(static_cast<int>(threads));
  std::vector<double> a(damped);
  std::vector<int> ipiv;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(damped.begin(), damped.end(), a.begin());
    state.ResumeTiming();
    LapackInverse(a.data(), static_cast<int>(Order(damped)), ipiv);
    benchmark::DoNotOptimize(a.data());
  }
}

// The same tile kernel work, in the first-level cache, on each of `threads` threads: on ideal
// cores as fast on all as on one.
void CeilingBench(benchmark::State& state, unsigned threads) {
  SetEngineThreads(threads);
  CCeilingWork work(threads);
  for (auto _ : state) work.Run(4000);
}

const char* PartName(Part part) {
  switch (part) {
    case Part::kDecomposition:
      return "Decomposition";
    case Part::kColumns:
      return "Columns";
    case Part::kBoth:
      return "Both";
  }
  return "";
}

std::string Name(const std::string& side, std::uint32_t H, unsigned threads) {
  return "Inverse/" + side + "/M:" + std::to_string(4 * H + 1) +
         "/threads:" + std::to_string(threads);
}

// Every repetition's real time per iteration, by name, for the medians of the table.
class CMedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0 || run.run_type == Run::RT_Aggregate) continue;
      m_seconds[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                      double(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Median time of `name` in milliseconds, or a negative value when it did not run.
  double Milliseconds(const std::string& name) const {
    const auto found = m_seconds.find(name);
    if (found == m_seconds.end()) return -1.0;
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    const std::size_t half = times.size() / 2;
    const double median = times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
    return median * 1e3;
  }

 private:
  std::map<std::string, std::vector<double>> m_seconds;
};

std::string CeilingName(unsigned threads) {
  return "Inverse/Ceiling/threads:" + std::to_string(threads);
}

void RegisterAll() {
  for (unsigned threads : ThreadCounts()) {
    benchmark::RegisterBenchmark(CeilingName(threads).c_str(), CeilingBench, threads)
        ->MinTime(0.1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  for (std::uint32_t H : kUnits) {
    for (unsigned threads : ThreadCounts()) {
      for (Part part : {Part::kBoth, Part::kDecomposition, Part::kColumns}) {
        benchmark::RegisterBenchmark(
            Name(std::string("Engine/") + PartName(part), H, threads).c_str(), EngineBench, H,
            threads, part)
            ->MinTime(0.2)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  // LAPACK last: OpenBLAS's idle threads spin for a while after a call.
  for (std::uint32_t H : kUnits) {
    for (unsigned threads : ThreadCounts()) {
      benchmark::RegisterBenchmark(Name("LAPACK", H, threads).c_str(), LapackBench, H, threads)
          ->MinTime(0.2)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

void PrintTable(const CMedianReporter& reporter) {
  std::printf("\n%5s %7s %10s %10s %10s %10s %11s %9s %9s\n", "M", "threads", "ours ms", "LU ms",
              "columns ms", "LAPACK ms", "ours/best", "speed-up", "ceiling");
  const double ceilingOne = reporter.Milliseconds(CeilingName(1));
  for (std::uint32_t H : kUnits) {
    double best = -1.0;
    for (unsigned threads : ThreadCounts()) {
      const double lapack = reporter.Milliseconds(Name("LAPACK", H, threads));
      if (lapack > 0 && (best < 0 || lapack < best)) best = lapack;
    }
    const double one = reporter.Milliseconds(Name("Engine/Both", H, 1));
    for (unsigned threads : ThreadCounts()) {
      const double ours = reporter.Milliseconds(Name("Engine/Both", H, threads));
      std::printf("%5u %7u %10.3f %10.3f %10.3f %10.3f", 4 * H + 1, threads, ours,
                  reporter.Milliseconds(Name("Engine/Decomposition", H, threads)),
                  reporter.Milliseconds(Name("Engine/Columns", H, threads)),
                  reporter.Milliseconds(Name("LAPACK", H, threads)));
      const double ceiling = reporter.Milliseconds(CeilingName(threads));
      std::printf(" %11.2f %9.2f %9.2f\n", ours > 0 && best > 0 ? ours / best : 0.0,
                  ours > 0 && one > 0 ? one / ours : 0.0,
                  ceiling > 0 && ceilingOne > 0 ? threads * ceilingOne / ceiling : 0.0);
    }
  }
}

}  // namespace

}  // namespace quorvane

using namespace quorvane;

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter);
  benchmark::Shutdown();
  return 0;
}
