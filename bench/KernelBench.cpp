// Engine kernels against OpenBLAS/LAPACK on the same work, the engine on one thread and on all
// cores, OpenBLAS on 1, 2, 4, 8 and all threads (on a shared machine it can collapse on all of
// them), for P in {1000, 10000}, N in {2, 10} and H in {10, 50, 100}, with dgemm's full J^T J on
// the same Jacobian as the dense ceiling; then whole training work on P = 10000, N = 2: one Second
// Order iteration (build and its attempts) and an Error Correction run to 30 units; one Second
// Order iteration for P in {2000, 20000, 200000} and H in {10, 50, 100, 200} on 1, 2, 4, 8 and
// all threads; and the iteration's kernels (build, evaluation, inverse) at P = 20000, H = 100 on
// those threads. Rates count multiply-adds: P M^2 / 2 for a quasi-Hessian (the triangle), M^3
// for an inverse, P H N for an error evaluation. After the runs the tables give each kernel's
// time beside OpenBLAS's on as many threads and on its best thread count, with their ratios,
// and every speed-up on all cores beside the speed-up that the machine's cores allow at all
// (the machine ceiling of the same run).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchNetwork.h"
#include "BenchRunWindow.h"
#include "MachineCeiling.h"
#include "OpenBlasReference.h"
#include "engine/kernels/Evaluation.h"
#include "engine/kernels/ParamVector.h"
#include "engine/kernels/QuasiHessian.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/DampedStep.h"
#include "engine/training/SecondOrderStep.h"
#include "engine/training/StateOperations.h"
#include "engine/training/TrainingThreads.h"
#include "platform/headless/HeadlessHost.h"

namespace quorvane {

namespace {

constexpr std::uint32_t kPatterns[] = {1000, 10000};
constexpr std::uint32_t kInputs[] = {2, 10};
constexpr std::uint32_t kUnits[] = {10, 50, 100};
// Patterns of the quasi-Hessian whose damped form the inversion benchmarks invert.
constexpr std::uint32_t kInversionPatterns = 1000;
constexpr double kMu = 0.1;
constexpr double kMinTime = 0.1;
// The training work: patterns, inputs, the units of the iteration benchmark, and the Error
// Correction run's unit budget and iterations per growth step (10, so the run takes seconds).
constexpr std::uint32_t kRunPatterns = 10000;
constexpr std::uint32_t kRunInputs = 2;
constexpr std::uint32_t kIterationUnits[] = {50, 100};
constexpr std::uint32_t kGrowthUnits = 30;
constexpr std::uint32_t kGrowthIterations = 10;

unsigned Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// The scaling table: one Second Order iteration (N = 2) for these P and H on these threads.
constexpr std::uint32_t kScalingPatterns[] = {2000, 20000, 200000};
constexpr std::uint32_t kScalingUnits[] = {10, 50, 100, 200};
std::vector<unsigned> ScalingThreads() { return {1u, 2u, 4u, 8u, Cores()}; }
std::string ScalingName(std::uint32_t P, std::uint32_t H, unsigned threads) {
  return "IterationScaling/P:" + std::to_string(P) + "/H:" + std::to_string(H) +
         "/threads:" + std::to_string(threads);
}

// The engine on one thread or on every core.
void UseEngineThreads(bool allCores) { SetEngineThreads(allCores ? Cores() : 1); }

// The thread counts of the OpenBLAS runs, one to all cores. Its idle threads keep spinning for
// a while after a parallel call, which would take cores from the engine, so the OpenBLAS runs
// are registered after all engine runs, in this order.
std::vector<unsigned> BlasThreadCounts() {
  std::vector<unsigned> counts;
  for (unsigned threads : {1u, 2u, 4u, 8u})
    if (threads < Cores()) counts.push_back(threads);
  counts.push_back(Cores());
  return counts;
}

const char* ThreadsName(bool allCores) { return allCores ? "all" : "1"; }
std::string ThreadsName(unsigned threads) {
  return threads == Cores() ? "all" : std::to_string(threads);
}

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
                             std::uint32_t H, bool withInWeights, bool allCores) {
  UseEngineThreads(allCores);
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
                               std::uint32_t H, bool withInWeights, unsigned threads) {
  UseOpenBlasThreads(static_cast<int>(threads));
  SetEngineThreads(threads);  // the rows of J, formed on as many cores as OpenBLAS uses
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

// dgemm's speed on the same Jacobian: the full J^T J, the dense ceiling of the machine.
void DgemmBench(benchmark::State& state, std::uint32_t P, std::uint32_t N, std::uint32_t H,
                bool withInWeights, unsigned threads) {
  UseOpenBlasThreads(static_cast<int>(threads));
  SetEngineThreads(threads);
  CSharedState s;
  CExplicitJacobian work;
  if (!MakeBenchNetwork(s, P, N, H, withInWeights) ||
      !PrepareExplicitJacobian(s, withInWeights, work)) {
    return state.SkipWithError("no memory");
  }
  OpenBlasQuasiHessian(s, withInWeights, work);
  for (auto _ : state) {
    OpenBlasFullProduct(work, P, s.m_nParams);
    benchmark::DoNotOptimize(work.C.data());
  }
  const double M = s.m_nParams;
  SetRate(state, double(P) * M * M);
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
                        bool withInWeights, bool allCores) {
  UseEngineThreads(allCores);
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
                        bool withInWeights, unsigned threads) {
  UseOpenBlasThreads(static_cast<int>(threads));
  // The matrix is built by the engine on this thread alone: no engine thread is awake to take
  // cores from LAPACK's.
  SetEngineThreads(1);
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

// Evaluations through Error since the count was last reset: one per damped attempt.
long g_evaluations = 0;

double Error(CSharedState& s) {
  ++g_evaluations;
  return ComputeError(s);
}

// One iteration of the Second Order Gradient Method from the same start every time: the build
// and as many damped attempts as the acceptance rule takes (counted as "attempts").
void SecondOrderIterationBench(benchmark::State& state, std::uint32_t P, std::uint32_t H,
                               unsigned threads) {
  SetEngineThreads(threads);
  CSharedState s;
  if (!MakeBenchNetwork(s, P, kRunInputs, H, false)) {
    return state.SkipWithError("no memory");
  }
  const std::vector<double> start(s.m_pParams.Data(), s.m_pParams.Data() + s.m_nParams);
  CSecondOrderStep step(&BuildQuasiHessian, &Error);
  double attempts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(start.begin(), start.end(), s.m_pParams.Data());
    UnpackParams(s);
    step.Prepare(s);
    CDoubleArray history;
    history.Add(ComputeError(s));
    history.Add(0.0);
    g_evaluations = 0;
    state.ResumeTiming();
    step.Iterate(s, history, 1);
    attempts += double(g_evaluations);
  }
  step.Finish();
  state.counters["attempts"] = attempts / double(state.iterations());
}

// The kernels of one Second Order iteration on their own, at the size of the scaling goal: the
// build (after an evaluation of the same network, whose activations it takes, as in training),
// one error evaluation and the inverse of the damped quasi-Hessian.
enum class IterationKernel { kBuild, kEvaluation, kInverse };
constexpr IterationKernel kIterationKernels[] = {
    IterationKernel::kBuild, IterationKernel::kEvaluation, IterationKernel::kInverse};
constexpr std::uint32_t kKernelPatterns = 20000;
constexpr std::uint32_t kKernelUnits = 100;

const char* KernelName(IterationKernel kernel) {
  switch (kernel) {
    case IterationKernel::kBuild:
      return "Build";
    case IterationKernel::kEvaluation:
      return "Evaluation";
    case IterationKernel::kInverse:
      return "Inverse";
  }
  return "";
}

std::string KernelScalingName(IterationKernel kernel, unsigned threads) {
  return std::string("IterationKernel/") + KernelName(kernel) +
         "/P:" + std::to_string(kKernelPatterns) + "/H:" + std::to_string(kKernelUnits) +
         "/threads:" + std::to_string(threads);
}

void IterationKernelBench(benchmark::State& state, IterationKernel kernel, unsigned threads) {
  SetEngineThreads(threads);
  CSharedState s;
  if (!MakeBenchNetwork(s, kKernelPatterns, kRunInputs, kKernelUnits, false) ||
      !BuildQuasiHessian(s)) {
    return state.SkipWithError("no memory");
  }
  const std::size_t M = s.m_nParams;
  std::vector<double> damped(s.m_pHessian.Data(), s.m_pHessian.Data() + M * M);
  for (std::size_t i = 0; i < M; ++i) damped[i * M + i] += kMu;
  ComputeError(s);
  for (auto _ : state) {
    switch (kernel) {
      case IterationKernel::kBuild:
        if (!BuildQuasiHessian(s)) return state.SkipWithError("no memory");
        break;
      case IterationKernel::kEvaluation:
        benchmark::DoNotOptimize(ComputeError(s));
        break;
      case IterationKernel::kInverse:
        state.PauseTiming();
        std::copy(damped.begin(), damped.end(), s.m_pHessian.Data());
        state.ResumeTiming();
        if (!InvertHessian(s)) return state.SkipWithError("no memory");
        break;
    }
    benchmark::DoNotOptimize(s.m_pHessianInv.Data());
  }
}

// A whole Error Correction run from no units to kGrowthUnits, kGrowthIterations iterations each.
void ErrorCorrectionBench(benchmark::State& state, bool allCores) {
  UseEngineThreads(allCores);
  CHeadlessHost host;
  for (auto _ : state) {
    state.PauseTiming();
    CBenchRunWindow window;
    CSharedState& s = window.s;
    if (!MakeBenchNetwork(s, kRunPatterns, kRunInputs, 0, false)) {
      return state.SkipWithError("no memory");
    }
    // A smooth surface that the growing network can fit; random targets drive widths to zero.
    for (std::uint32_t p = 0; p < kRunPatterns; ++p) {
      const double* x = s.m_pInputs.Data() + std::size_t{p} * kRunInputs;
      s.m_pTargets[p] = std::sin(3.0 * x[0]) * std::cos(2.0 * x[1]);
    }
    s.m_nAlgorithm = 2;
    s.m_nMaxUnits = kGrowthUnits;
    s.m_nIterations = kGrowthIterations;
    s.m_dDesiredError = 0.0;
    s.m_bRunning = 1;
    state.ResumeTiming();
    ErrorCorrectionThread(window);
    if (!window.Completed() || s.m_nUnits != kGrowthUnits) {
      return state.SkipWithError("the run did not grow to its budget");
    }
  }
}

// What the machine's cores give together: every thread runs the same fixed amount of the tile
// kernel on its own data in the first-level cache, so on ideal cores the time with all threads
// equals the time with one. The speed-up it allows is cores x (time of one) / (time of all).
// It runs first and again after the engine's runs; the tables take the best time of each side,
// since other work on the machine only slows them.
void MachineCeilingBench(benchmark::State& state, bool allCores) {
  UseEngineThreads(allCores);
  CCeilingWork work(allCores ? Cores() : 1);
  for (auto _ : state) work.Run(20000);
}

// Keeps the real time per iteration of every run, by name, for the closing tables; with
// --benchmark_repetitions the best repetition, since other work on the machine only slows runs.
class CTableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0 || run.run_type == Run::RT_Aggregate) continue;
      const double seconds = run.real_accumulated_time / double(run.iterations);
      const auto [entry, added] = m_seconds.emplace(run.run_name.function_name, seconds);
      if (!added) entry->second = std::min(entry->second, seconds);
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

// The speed-up that the machine's cores allow at all, from the ceiling of this run, or a
// negative value when it did not run.
double CeilingSpeedUp(const CTableReporter& reporter) {
  const double one = reporter.Milliseconds("MachineCeiling/threads:1");
  const double all = reporter.Milliseconds("MachineCeiling/threads:all");
  return one > 0 && all > 0 ? Cores() * one / all : -1.0;
}

// OpenBLAS's best time over its thread counts for `theirs` (a name without its threads), and
// the count that gave it; a negative time when none ran.
std::pair<double, unsigned> BestBlas(const CTableReporter& reporter, const std::string& theirs) {
  std::pair<double, unsigned> best{-1.0, 0};
  for (unsigned threads : BlasThreadCounts()) {
    const double ms = reporter.Milliseconds(theirs + "/threads:" + ThreadsName(threads));
    if (ms > 0 && (best.first < 0 || ms < best.first)) best = {ms, threads};
  }
  return best;
}

// Our time beside the reference's on as many threads and on its best thread count; with
// `dgemm` (the run name of DgemmBench at this size) and the flops of our kernel, also our
// GFLOP/s, dgemm's and their quotient. All-core rows end with our speed-up over one thread
// beside the ceiling's.
void PrintRow(const CTableReporter& reporter, const char* kernel, const std::string& size,
              std::uint32_t M, const std::string& ours, const std::string& theirs,
              const std::string& dgemm = "", double ourFlops = 0, double dgemmFlops = 0) {
  const auto [bestMs, bestThreads] = BestBlas(reporter, theirs);
  for (bool allCores : {false, true}) {
    const std::string threads = std::string("/threads:") + ThreadsName(allCores);
    const double oursMs = reporter.Milliseconds(ours + threads);
    const double theirsMs = reporter.Milliseconds(theirs + threads);
    if (oursMs < 0 || theirsMs < 0) continue;
    std::printf("%-26s %-22s %5u %7s %10.3f %10.3f %6.2f", kernel, size.c_str(), M,
                ThreadsName(allCores), oursMs, theirsMs, oursMs / theirsMs);
    if (allCores && bestMs > 0)
      std::printf(" %10.3f %4s %6.2f", bestMs, ThreadsName(bestThreads).c_str(), oursMs / bestMs);
    else
      std::printf(" %10s %4s %6s", "", "", "");
    const double dgemmMs = dgemm.empty() ? -1.0 : reporter.Milliseconds(dgemm + threads);
    if (dgemmMs > 0) {
      const double oursRate = ourFlops / oursMs / 1e6;
      const double dgemmRate = dgemmFlops / dgemmMs / 1e6;
      std::printf(" %8.1f %8.1f %6.2f", oursRate, dgemmRate, oursRate / dgemmRate);
    } else {
      std::printf(" %8s %8s %6s", "", "", "");
    }
    const double oneMs = reporter.Milliseconds(ours + "/threads:1");
    const double ceiling = CeilingSpeedUp(reporter);
    if (allCores && oneMs > 0 && ceiling > 0) std::printf(" %7.2f %7.2f", oneMs / oursMs, ceiling);
    std::printf("\n");
  }
}

void PrintScalingRow(const CTableReporter& reporter, const std::string& name) {
  const double one = reporter.Milliseconds(name + "/threads:1");
  const double all = reporter.Milliseconds(name + "/threads:all");
  if (one < 0 || all < 0) return;
  const double ceiling = CeilingSpeedUp(reporter);
  std::printf("%-40s %12.3f %12.3f %9.2f %9.2f %9.2f %9.2f\n", name.c_str(), one, all, one / all,
              one / all / Cores(), ceiling, ceiling > 0 ? one / all / ceiling : 0.0);
}

// One row of times over ScalingThreads() from `name(threads)`, then the speed-up on all cores,
// the ceiling's and their quotient.
template <class Name>
void PrintThreadsRow(const CTableReporter& reporter, const std::string& label, Name name) {
  const double one = reporter.Milliseconds(name(1u));
  if (one < 0) return;
  std::printf("%-34s", label.c_str());
  double last = -1;
  for (unsigned threads : ScalingThreads()) {
    last = reporter.Milliseconds(name(threads));
    std::printf(" %9.2f", last);
  }
  const double speedUp = last > 0 ? one / last : 0.0;
  const double ceiling = CeilingSpeedUp(reporter);
  std::printf(" %9.2f %9.2f %9.2f\n", speedUp, ceiling, ceiling > 0 ? speedUp / ceiling : 0.0);
}

void PrintThreadsHeader(const char* title) {
  std::printf("\n%-34s", title);
  for (unsigned threads : ScalingThreads())
    std::printf(" %9s", ("t:" + std::to_string(threads)).c_str());
  std::printf(" %9s %9s %9s\n", "speed-up", "ceiling", "of it");
}

// Large sizes take longer than kMinTime in one iteration and so run once.
template <class... Args>
void Register(const std::string& name, Args&&... args) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->MinTime(kMinTime)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

std::string Threads(bool allCores) { return std::string("/threads:") + ThreadsName(allCores); }
std::string Threads(unsigned threads) { return "/threads:" + ThreadsName(threads); }

// Engine runs first, then OpenBLAS from one thread to all cores (see BlasThreadCounts); the
// training work runs before anything else.
void RegisterAll() {
  for (bool allCores : {false, true})
    Register(std::string("MachineCeiling") + Threads(allCores), MachineCeilingBench, allCores);
  for (bool allCores : {false, true}) {
    for (std::uint32_t H : kIterationUnits) {
      Register("SecondOrderIteration/" + SizeName(kRunPatterns, kRunInputs, H) + Threads(allCores),
               SecondOrderIterationBench, kRunPatterns, H, allCores ? Cores() : 1u);
    }
    Register("ErrorCorrectionTo30Units/P:10000/N:2" + Threads(allCores), ErrorCorrectionBench,
             allCores);
  }
  for (std::uint32_t P : kScalingPatterns) {
    for (std::uint32_t H : kScalingUnits) {
      for (unsigned threads : ScalingThreads())
        Register(ScalingName(P, H, threads), SecondOrderIterationBench, P, H, threads);
    }
  }
  for (IterationKernel kernel : kIterationKernels) {
    for (unsigned threads : ScalingThreads())
      Register(KernelScalingName(kernel, threads), IterationKernelBench, kernel, threads);
  }
  for (std::uint32_t P : kPatterns) {
    for (std::uint32_t N : kInputs) {
      for (std::uint32_t H : kUnits)
        Register("ComputeError/" + SizeName(P, N, H), ComputeErrorBench, P, N, H);
    }
  }
  for (bool allCores : {false, true}) {
    for (std::uint32_t P : kPatterns) {
      for (std::uint32_t N : kInputs) {
        for (std::uint32_t H : kUnits) {
          const std::string size = SizeName(P, N, H) + Threads(allCores);
          for (bool withInWeights : {false, true}) {
            Register(std::string("QuasiHessian") + Layout(withInWeights) + "/Engine/" + size,
                     EngineQuasiHessianBench, P, N, H, withInWeights, allCores);
          }
        }
      }
    }
    for (std::uint32_t N : kInputs) {
      for (std::uint32_t H : kUnits) {
        const std::string size =
            "N:" + std::to_string(N) + "/H:" + std::to_string(H) + Threads(allCores);
        for (bool withInWeights : {false, true}) {
          Register(std::string("Inverse") + Layout(withInWeights) + "/Engine/" + size,
                   EngineInverseBench, N, H, withInWeights, allCores);
        }
      }
    }
  }
  for (bool allCores : {false, true})
    Register(std::string("MachineCeiling") + Threads(allCores), MachineCeilingBench, allCores);
  for (unsigned threads : BlasThreadCounts()) {
    for (std::uint32_t P : kPatterns) {
      for (std::uint32_t N : kInputs) {
        for (std::uint32_t H : kUnits) {
          const std::string size = SizeName(P, N, H) + Threads(threads);
          for (bool withInWeights : {false, true}) {
            const std::string name = std::string("QuasiHessian") + Layout(withInWeights);
            Register(name + "/OpenBLAS/" + size, OpenBlasQuasiHessianBench, P, N, H, withInWeights,
                     threads);
            Register(name + "/Dgemm/" + size, DgemmBench, P, N, H, withInWeights, threads);
          }
        }
      }
    }
    for (std::uint32_t N : kInputs) {
      for (std::uint32_t H : kUnits) {
        const std::string size =
            "N:" + std::to_string(N) + "/H:" + std::to_string(H) + Threads(threads);
        for (bool withInWeights : {false, true}) {
          Register(std::string("Inverse") + Layout(withInWeights) + "/LAPACK/" + size,
                   LapackInverseBench, N, H, withInWeights, threads);
        }
      }
    }
  }
}

void PrintTables(const CTableReporter& reporter) {
  std::printf("\n%-26s %-22s %5s %7s %10s %10s %6s %10s %4s %6s %8s %8s %6s %7s %7s\n", "kernel",
              "size", "M", "threads", "ours ms", "BLAS ms", "ratio", "best BLAS", "t", "ratio",
              "GFLOP/s", "dgemm", "of it", "speedup", "ceiling");
  std::printf(
      "(quasi-Hessian: OpenBLAS is dsyrk on the explicit Jacobian, formed on as many cores;"
      " GFLOP/s counted as P M (M + 1), dgemm's as 2 P M^2 for the full J^T J; best BLAS: its"
      " fastest thread count t; speedup: ours on all cores over one thread, beside the machine"
      " ceiling's)\n");
  for (bool withInWeights : {false, true}) {
    const std::string layout = Layout(withInWeights);
    const char* kernel = withInWeights ? "BuildQuasiHessianImproved" : "BuildQuasiHessian";
    for (std::uint32_t P : kPatterns) {
      for (std::uint32_t N : kInputs) {
        for (std::uint32_t H : kUnits) {
          const std::string size = SizeName(P, N, H);
          const double M = ParamLayout(withInWeights, H, N, 1)->count;
          PrintRow(reporter, kernel, size, ParamLayout(withInWeights, H, N, 1)->count,
                   "QuasiHessian" + layout + "/Engine/" + size,
                   "QuasiHessian" + layout + "/OpenBLAS/" + size,
                   "QuasiHessian" + layout + "/Dgemm/" + size, double(P) * M * (M + 1),
                   2.0 * P * M * M);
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
  std::printf("\n%-40s %12s %12s %9s %9s %9s %9s   (%u cores)\n", "training work", "1 thread ms",
              "all ms", "speed-up", "per core", "ceiling", "of it", Cores());
  const double one = reporter.Milliseconds("MachineCeiling/threads:1");
  const double all = reporter.Milliseconds("MachineCeiling/threads:all");
  if (one > 0 && all > 0) {
    std::printf("%-40s %12.3f %12.3f %9.2f %9.2f   (same work on every thread)\n",
                "machine ceiling: tile kernel per thread", one, all, Cores() * one / all,
                one / all);
  }
  for (std::uint32_t H : kIterationUnits)
    PrintScalingRow(reporter, "SecondOrderIteration/" + SizeName(kRunPatterns, kRunInputs, H));
  PrintScalingRow(reporter, "ErrorCorrectionTo30Units/P:10000/N:2");

  PrintThreadsHeader("Second Order iteration, N:2, ms");
  for (std::uint32_t P : kScalingPatterns) {
    for (std::uint32_t H : kScalingUnits) {
      const std::string label = "P:" + std::to_string(P) + "/H:" + std::to_string(H) +
                                "/M:" + std::to_string(ParamLayout(false, H, kRunInputs, 1)->count);
      PrintThreadsRow(reporter, label,
                      [&](unsigned threads) { return ScalingName(P, H, threads); });
    }
  }
  PrintThreadsHeader("its kernels, P:20000/H:100, ms");
  for (IterationKernel kernel : kIterationKernels) {
    PrintThreadsRow(reporter, KernelName(kernel),
                    [&](unsigned threads) { return KernelScalingName(kernel, threads); });
  }
}

}  // namespace

}  // namespace quorvane

using namespace quorvane;

int main(int argc, char** argv) {
  // OpenBLAS's threads, started with the library, spin for some 0.2 s before they sleep: the
  // first runs (the machine ceiling) would share the cores with them.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CTableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTables(reporter);
  benchmark::Shutdown();
  return 0;
}
