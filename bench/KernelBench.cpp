// Engine kernels against one-thread OpenBLAS/LAPACK on the same work, for P in {1000, 10000},
// N in {2, 10} and H in {10, 50, 100}. Rates count multiply-adds: P M^2 / 2 for a quasi-Hessian
// (the triangle), M^3 for an inverse, P H N for an error evaluation. After the runs a table
// gives the time of each kernel beside OpenBLAS's and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BenchNetwork.h"
#include "OpenBlasReference.h"
#include "engine/DampedStep.h"
#include "engine/Evaluation.h"
#include "engine/ParamVector.h"
#include "engine/QuasiHessian.h"

namespace {

constexpr std::uint32_t kPatterns[] = {1000, 10000};
constexpr std::uint32_t kInputs[] = {2, 10};
constexpr std::uint32_t kUnits[] = {10, 50, 100};
// Patterns of the quasi-Hessian whose damped form the inversion benchmarks invert.
constexpr std::uint32_t kInversionPatterns = 1000;
constexpr double kMu = 0.1;
constexpr double kMinTime = 0.1;

std::string SizeName(std::uint32_t P, std::uint32_t N, std::uint32_t H) {
  return "P:" + std::to_string(P) + "/N:" + std::to_string(N) + "/H:" + std::to_string(H);
}

const char* Layout(bool withInWeights) { return withInWeights ? "Improved" : "Plain"; }

void SetRate(benchmark::State& state, double multiplyAddsPerIteration) {
  state.counters["madd/s"] =
      benchmark::Counter(multiplyAddsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}

void ComputeErrorBench(benchmark::State& state, std::uint32_t P, std::uint32_t N, std::uint32_t H) {
  CSharedState s;
  if (!MakeBenchNetwork(s, P, N, H, false)) return state.SkipWithError("no memory");
  for (auto _ : state) benchmark::DoNotOptimize(ComputeError(s));
  SetRate(state, double(P) * H * N);
}

void EngineQuasiHessianBench(benchmark::State& state, std::uint32_t P, std::uint32_t N,
                             std::uint32_t H, bool withInWeights) {
  CSharedState s;
  if (!MakeBenchNetwork(s, P, N, H, withInWeights)) return state.SkipWithError("no memory");
  for (auto _ : state) {
    const bool built = withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s);
    if (!built) return state.SkipWithError("no memory");
    benchmark::DoNotOptimize(s.m_pHessian.Data());
  }
  const double M = s.m_nParams;
  SetRate(state, double(P) * M * M / 2);
}

void OpenBlasQuasiHessianBench(benchmark::State& state, std::uint32_t P, std::uint32_t N,
                               std::uint32_t H, bool withInWeights) {
  CSharedState s;
  CExplicitJacobian work;
  if (!MakeBenchNetwork(s, P, N, H, withInWeights) ||
      !PrepareExplicitJacobian(s, withInWeights, work)) {
    return state.SkipWithError("no memory");
  }
  for (auto _ : state) {
    OpenBlasQuasiHessian(s, withInWeights, work);
    benchmark::DoNotOptimize(work.Q.data());
  }
  const double M = s.m_nParams;
  SetRate(state, double(P) * M * M / 2);
}

// The damped quasi-Hessian of a network, the matrix that training inverts.
bool DampedMatrix(CSharedState& s, std::uint32_t N, std::uint32_t H, bool withInWeights,
                  std::vector<double>& damped) {
  if (!MakeBenchNetwork(s, kInversionPatterns, N, H, withInWeights)) return false;
  if (!(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s))) return false;
  const std::size_t M = s.m_nParams;
  damped.assign(s.m_pHessian.Data(), s.m_pHessian.Data() + M * M);
  for (std::size_t i = 0; i < M; ++i) damped[i * M + i] += kMu;
  return true;
}

void EngineInverseBench(benchmark::State& state, std::uint32_t N, std::uint32_t H,
                        bool withInWeights) {
  CSharedState s;
  std::vector<double> damped;
  if (!DampedMatrix(s, N, H, withInWeights, damped)) return state.SkipWithError("no memory");
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(damped.begin(), damped.end(), s.m_pHessian.Data());
    state.ResumeTiming();
    if (!InvertHessian(s)) return state.SkipWithError("no memory");
    benchmark::DoNotOptimize(s.m_pHessianInv.Data());
  }
  const double M = s.m_nParams;
  SetRate(state, M * M * M);
}

void LapackInverseBench(benchmark::State& state, std::uint32_t N, std::uint32_t H,
                        bool withInWeights) {
  CSharedState s;
  std::vector<double> damped;
  if (!DampedMatrix(s, N, H, withInWeights, damped)) return state.SkipWithError("no memory");
  std::vector<double> a(damped.size());
  std::vector<int> ipiv;
  const int M = static_cast<int>(s.m_nParams);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(damped.begin(), damped.end(), a.begin());
    state.ResumeTiming();
    LapackInverse(a.data(), M, ipiv);
    benchmark::DoNotOptimize(a.data());
  }
  SetRate(state, double(M) * M * M);
}

// Keeps the real time per iteration of every run, by name, for the closing table.
class CTableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.iterations > 0) {
        m_seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Time of `name` in milliseconds, or a negative value when it did not run.
  double Milliseconds(const std::string& name) const {
    const auto found = m_seconds.find(name);
    return found == m_seconds.end() ? -1.0 : found->second * 1e3;
  }

 private:
  std::map<std::string, double> m_seconds;
};

void PrintRow(const CTableReporter& reporter, const char* kernel, const std::string& size,
              std::uint32_t M, const std::string& ours, const std::string& theirs) {
  const double oursMs = reporter.Milliseconds(ours);
  const double theirsMs = reporter.Milliseconds(theirs);
  if (oursMs < 0 || theirsMs < 0) return;
  std::printf("%-26s %-22s %5u %12.3f %12.3f %8.2f\n", kernel, size.c_str(), M, oursMs, theirsMs,
              oursMs / theirsMs);
}

// Large sizes take longer than kMinTime in one iteration and so run once.
template <class... Args>
void Register(const std::string& name, Args&&... args) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->MinTime(kMinTime)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

void RegisterAll() {
  for (std::uint32_t P : kPatterns) {
    for (std::uint32_t N : kInputs) {
      for (std::uint32_t H : kUnits) {
        const std::string size = SizeName(P, N, H);
        Register("ComputeError/" + size, ComputeErrorBench, P, N, H);
        for (bool withInWeights : {false, true}) {
          const std::string layout = Layout(withInWeights);
          Register("QuasiHessian" + layout + "/Engine/" + size, EngineQuasiHessianBench, P, N, H,
                   withInWeights);
          Register("QuasiHessian" + layout + "/OpenBLAS/" + size, OpenBlasQuasiHessianBench, P, N,
                   H, withInWeights);
        }
      }
    }
  }
  for (std::uint32_t N : kInputs) {
    for (std::uint32_t H : kUnits) {
      for (bool withInWeights : {false, true}) {
        const std::string name = std::string("Inverse") + Layout(withInWeights);
        const std::string size = "N:" + std::to_string(N) + "/H:" + std::to_string(H);
        Register(name + "/Engine/" + size, EngineInverseBench, N, H, withInWeights);
        Register(name + "/LAPACK/" + size, LapackInverseBench, N, H, withInWeights);
      }
    }
  }
}

void PrintTable(const CTableReporter& reporter) {
  std::printf("\n%-26s %-22s %5s %12s %12s %8s\n", "kernel", "size", "M", "ours ms", "OpenBLAS ms",
              "ratio");
  for (bool withInWeights : {false, true}) {
    const std::string layout = Layout(withInWeights);
    const char* kernel = withInWeights ? "BuildQuasiHessianImproved" : "BuildQuasiHessian";
    for (std::uint32_t P : kPatterns) {
      for (std::uint32_t N : kInputs) {
        for (std::uint32_t H : kUnits) {
          const std::string size = SizeName(P, N, H);
          PrintRow(reporter, kernel, size, ParamLayout(withInWeights, H, N, 1)->count,
                   "QuasiHessian" + layout + "/Engine/" + size,
                   "QuasiHessian" + layout + "/OpenBLAS/" + size);
        }
      }
    }
  }
  for (bool withInWeights : {false, true}) {
    const std::string name = std::string("Inverse") + Layout(withInWeights);
    for (std::uint32_t N : kInputs) {
      for (std::uint32_t H : kUnits) {
        const std::string size = "N:" + std::to_string(N) + "/H:" + std::to_string(H);
        PrintRow(reporter, withInWeights ? "InvertHessian (Improved M)" : "InvertHessian", size,
                 ParamLayout(withInWeights, H, N, 1)->count, name + "/Engine/" + size,
                 name + "/LAPACK/" + size);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  UseOneOpenBlasThread();
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CTableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter);
  benchmark::Shutdown();
  return 0;
}
