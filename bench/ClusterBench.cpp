// One Second Order iteration's kernels on K ranks of T threads against one process of K x T
// threads: the quasi-Hessian build (P M^2 / 2 multiply-adds), the LU decomposition on rank 0
// (M^3 / 3) and the inverse (M^3), for P = 20000 patterns of N = 2 inputs and H = 100, 200 and
// 400 units (M = 401, 801 and 1601), and for small fits whose calls cost mostly their messages'
// waits (P = 1000, H = 8 and 30); beside them the parts of a build: forming all Jacobian rows
// (each rank forms the columns of its blocks of Q) and evaluating the error (each rank its share
// of the patterns). Run it plainly
// with QUORVANE_THREADS=KxT, and under
//   mpirun -n K -x QUORVANE_THREADS=T quorvane_cluster_bench
// where rank 0 measures and the other ranks serve. Counters: ranks, threads per rank and the
// bytes rank 0 sent and received per iteration, from which the README's scaling model is made.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchNetwork.h"
#include "cluster/MpiPeers.h"
#include "cluster/MpiRun.h"
#include "engine/kernels/KernelPeers.h"
#include "engine/kernels/QuasiHessian.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/DampedStep.h"
#include "engine/training/StateOperations.h"

namespace quorvane {

namespace {

constexpr std::uint32_t kInputs = 2;
constexpr struct {
  std::uint32_t P;
  std::uint32_t H;
} kSizes[] = {{20000, 100}, {20000, 200}, {20000, 400}, {1000, 8}, {1000, 30}};
constexpr double kMu = 0.1;

std::uint64_t BytesMoved() {
  const auto* peers = dynamic_cast<const CMpiPeers*>(KernelPeers());
  return peers ? peers->BytesMoved() : 0;
}

int Ranks() {
  const auto* peers = dynamic_cast<const CMpiPeers*>(KernelPeers());
  return peers ? peers->Ranks() : 1;
}

void SetCounters(benchmark::State& state, double multiplyAdds, std::uint64_t bytesBefore) {
  state.counters["madd/s"] =
      benchmark::Counter(multiplyAdds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes/iter"] =
      benchmark::Counter(double(BytesMoved() - bytesBefore) / double(state.iterations()));
  state.counters["ranks"] = Ranks();
  state.counters["threads"] = EngineThreads();
}

void BuildBench(benchmark::State& state, std::uint32_t P, std::uint32_t H) {
  CSharedState s;
  if (!MakeBenchNetwork(s, P, kInputs, H, false)) return state.SkipWithError("no memory");
  BuildQuasiHessian(s);  // the data set reaches the servers once, as in a run
  const std::uint64_t before = BytesMoved();
  for (auto _ : state) {
    if (!BuildQuasiHessian(s)) return state.SkipWithError("no memory");
    benchmark::DoNotOptimize(s.m_pHessian.Data());
  }
  const double M = s.m_nParams;
  SetCounters(state, double(P) * M * M / 2, before);
}

// The damped step: LU decomposition and inverse from the built quasi-Hessian.
void DampedStepBench(benchmark::State& state, std::uint32_t P, std::uint32_t H) {
  CSharedState s;
  if (!MakeBenchNetwork(s, P, kInputs, H, false) || !BuildQuasiHessian(s))
    return state.SkipWithError("no memory");
  const std::size_t M = s.m_nParams;
  std::vector<double> damped(s.m_pHessian.Data(), s.m_pHessian.Data() + M * M);
  for (std::size_t i = 0; i < M; ++i) damped[i * M + i] += kMu;
  const std::uint64_t before = BytesMoved();
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(damped.begin(), damped.end(), s.m_pHessian.Data());
    state.ResumeTiming();
    if (!InvertHessian(s)) return state.SkipWithError("no memory");
    benchmark::DoNotOptimize(s.m_pHessianInv.Data());
  }
  SetCounters(state, 4.0 / 3.0 * double(M) * double(M) * double(M), before);
}

// Forming all P Jacobian rows on this process (the gradient builder forms them and adds only
// P M for the gradient): each rank of a shared build forms its blocks' columns of them.
void RowsBench(benchmark::State& state, std::uint32_t P, std::uint32_t H) {
  CSharedState s;
  if (!MakeBenchNetwork(s, P, kInputs, H, false)) return state.SkipWithError("no memory");
  const std::uint64_t before = BytesMoved();
  for (auto _ : state) {
    if (!BuildGradient(s)) return state.SkipWithError("no memory");
    benchmark::DoNotOptimize(s.m_pGradient.Data());
  }
  SetCounters(state, double(P) * s.m_nParams, before);
  state.counters["M"] = s.m_nParams;
}

// The error of a damped step's attempt, each rank evaluating its share of the patterns.
void EvaluationBench(benchmark::State& state, std::uint32_t P, std::uint32_t H) {
  CSharedState s;
  if (!MakeBenchNetwork(s, P, kInputs, H, false)) return state.SkipWithError("no memory");
  ComputeError(s);  // the data set reaches the servers once, as in a run
  const std::uint64_t before = BytesMoved();
  for (auto _ : state) benchmark::DoNotOptimize(ComputeError(s));
  SetCounters(state, double(P) * H * kInputs, before);
}

void RegisterAll() {
  for (const auto& [P, H] : kSizes) {
    const std::string size =
        "P:" + std::to_string(P) + "/N:" + std::to_string(kInputs) + "/H:" + std::to_string(H);
    benchmark::RegisterBenchmark(("QuasiHessian/" + size).c_str(), BuildBench, P, H)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("DampedStep/" + size).c_str(), DampedStepBench, P, H)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Rows/" + size).c_str(), RowsBench, P, H)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Evaluation/" + size).c_str(), EvaluationBench, P, H)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

int RunBenchmarks(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace

}  // namespace quorvane

int main(int argc, char** argv) {
  using namespace quorvane;
  // The kernels' shared way is what is measured, whatever rank 0 would choose.
  ::setenv("QUORVANE_MPI_SHARE", "always", 0);
  if (StartedByMpiLauncher())
    return RunMpiProcess(argc, argv, [&] { return RunBenchmarks(argc, argv); });
  return RunBenchmarks(argc, argv);
}
