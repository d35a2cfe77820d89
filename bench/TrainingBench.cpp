// Whole training steps: one Second Order iteration (the build and up to six damped attempts),
// one Error Correction growth step, one First Order iteration on 4 patterns and 3 units on one
// thread and on all cores, and a 100000-iteration First Order run on a small set with the
// window's updates going to the headless host, against the same run with updates off.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "BenchNetwork.h"
#include "BenchRunWindow.h"
#include "engine/kernels/LUInverse.h"
#include "engine/kernels/LUSolve.h"
#include "engine/kernels/ParamVector.h"
#include "engine/kernels/QuasiHessian.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/DampedStep.h"
#include "engine/training/FirstOrderStep.h"
#include "engine/training/NetworkGrowth.h"
#include "engine/training/ParallelAttempts.h"
#include "engine/training/SecondOrderStep.h"
#include "engine/training/StateOperations.h"
#include "engine/training/TrainingThreads.h"
#include "platform/headless/HeadlessHost.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

double Error(CSharedState& s) { return ComputeError(s); }

void SecondOrderIteration(benchmark::State& bench) {
  CHeadlessHost host;
  CSharedState s;
  if (!MakeBenchNetwork(s, 10000, 2, 50, false)) return bench.SkipWithError("no memory");
  CSecondOrderStep step(&BuildQuasiHessian, &Error);
  step.Prepare(s);
  CDoubleArray history;
  history.Add(ComputeError(s));
  for (auto _ : bench) {
    history.Add(0.0);
    step.Iterate(s, history, history.GetSize() - 1);
  }
  bench.counters["M"] = s.m_nParams;
}
BENCHMARK(SecondOrderIteration)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One First Order iteration (gradient, step, error) on P patterns of two inputs and 3 units, on
// one thread (threads 1) or on all cores (0): from P = 4, far too small to share, up to sizes
// where sharing starts to pay, which places the engine's threshold for sharing a loop.
void SmallFirstOrderIteration(benchmark::State& bench) {
  SetEngineThreads(static_cast<unsigned>(bench.range(0)));
  CSharedState s;
  const auto P = static_cast<std::uint32_t>(bench.range(1));
  if (!MakeBenchNetwork(s, P, 2, 3, false)) return bench.SkipWithError("no memory");
  s.m_nAlgorithm = 3;
  s.m_dLearningConst = 0.01;
  s.m_dMomentum = 0.5;
  CFirstOrderStep step(&BuildGradient);
  step.Prepare(s);
  CDoubleArray history;
  history.Add(ComputeError(s));
  for (auto _ : bench) {
    if (history.GetSize() > 1000) history.RemoveAll();
    history.Add(0.0);
    step.Iterate(s, history, history.GetSize() - 1);
  }
  step.Finish();
  SetEngineThreads(0);
}
BENCHMARK(SmallFirstOrderIteration)
    ->ArgNames({"threads", "P"})
    ->ArgsProduct({{1, 0}, {4, 64, 256, 1024, 4096}})
    ->Unit(benchmark::kMicrosecond);

// From 49 units to 50: find the worst pattern, grow, pack and train one iteration.
void ErrorCorrectionGrowthStep(benchmark::State& bench) {
  CHeadlessHost host;
  CSharedState s;
  if (!MakeBenchNetwork(s, 10000, 2, 49, false)) return bench.SkipWithError("no memory");
  if (!s.m_pOutputs.Allocate(s.m_nPatterns)) return bench.SkipWithError("no memory");
  s.m_nAlgorithm = 2;
  CSecondOrderStep step(&BuildQuasiHessian, &ComputeOutputsAndError);
  for (auto _ : bench) {
    bench.PauseTiming();
    CSharedState grown;
    MakeBenchNetwork(grown, 10000, 2, 49, false);
    grown.m_nAlgorithm = 2;
    grown.m_pOutputs.Allocate(grown.m_nPatterns);
    ComputeOutputsAndError(grown);
    bench.ResumeTiming();
    AddUnit(grown);
    PackParams(grown);
    step.Prepare(grown);
    CDoubleArray history;
    history.Add(ComputeOutputsAndError(grown));
    history.Add(0.0);
    step.Iterate(grown, history, 1);
    benchmark::DoNotOptimize(history[1]);
  }
}
BENCHMARK(ErrorCorrectionGrowthStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The pieces of an Error Correction iteration on wide inputs (569 patterns of 30 inputs, the
// breast-cancer set's size) at H units, on 1 to all threads: the build, one damped attempt
// (copy, LU, inverse, product) and its decomposition and inverse alone, three attempts at once
// (ParallelAttempts.h) against three in turn, one evaluation, and a whole iteration (the build
// and its attempts): the pieces of the whole-process runs that bench/compare-with-numpy.sh times.
enum class WidePiece { Build, Attempt, Decomposition, Inverse, ThreeAtOnce, Evaluation, Iteration };

void WideInputs(benchmark::State& bench, WidePiece piece) {
  SetEngineThreads(static_cast<unsigned>(bench.range(0)));
  CSharedState s;
  const auto H = static_cast<std::uint32_t>(bench.range(1));
  if (!MakeBenchNetwork(s, 569, 30, H, false) || !s.m_pOutputs.Allocate(s.m_nPatterns))
    return bench.SkipWithError("no memory");
  s.m_nAlgorithm = 2;
  for (std::size_t h = 0; h < H; ++h) s.m_pWidths[h] = 20.0 + h;  // units that see their data
  PackParams(s);
  CSecondOrderStep step(&BuildQuasiHessian, &ComputeOutputsAndError);
  step.Prepare(s);
  CDoubleArray history;
  history.Add(ComputeOutputsAndError(s));
  COwnedArray saved;
  BuildQuasiHessian(s);
  saved.Allocate(std::size_t{s.m_nParams} * s.m_nParams);
  std::copy_n(s.m_pHessian.Data(), saved.Size(), saved.Data());
  std::copy_n(s.m_pParams.Data(), s.m_nParams, s.m_pParamsSaved.Data());
  std::vector<std::size_t> perm(s.m_nParams);
  DampMatrix(s.m_nParams, ValuesOf(saved), 0.01, ValuesOf(s.m_pHessian));
  LUdcmp(s.m_pHessian.Data(), s.m_nParams, perm.data());
  const std::vector<double> factors(s.m_pHessian.Data(), s.m_pHessian.Data() + saved.Size());
  CParallelAttempts attempts;
  attempts.Reserve(s.m_nParams, 3);
  const double mus[] = {0.01, 0.1, 1.0};
  for (auto _ : bench) {
    switch (piece) {
      case WidePiece::Build:
        BuildQuasiHessian(s);
        break;
      case WidePiece::Attempt:
        ComputeDampedStep(s, saved, 0.01);
        break;
      case WidePiece::Decomposition:
        DampMatrix(s.m_nParams, ValuesOf(saved), 0.01, ValuesOf(s.m_pHessian));
        LUdcmp(s.m_pHessian.Data(), s.m_nParams, perm.data());
        break;
      case WidePiece::Inverse:
        LUInverse(factors.data(), s.m_nParams, perm.data(), s.m_pHessianInv.Data());
        break;
      case WidePiece::ThreeAtOnce:
        attempts.Compute(s.m_nParams, DampedStepArraysOf(s, saved), mus, &s.m_bCancelKernels);
        break;
      case WidePiece::Evaluation:
        benchmark::DoNotOptimize(ComputeOutputsAndError(s));
        break;
      case WidePiece::Iteration:
        history.Add(0.0);
        step.Iterate(s, history, history.GetSize() - 1);
        break;
    }
  }
  bench.counters["M"] = s.m_nParams;
  step.Finish();
  SetEngineThreads(0);
}
void WideArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads", "H"})
      ->ArgsProduct({{1, 2, 4, 8, 0}, {5, 10}})
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
}
BENCHMARK_CAPTURE(WideInputs, Build, WidePiece::Build)->Apply(WideArgs);
BENCHMARK_CAPTURE(WideInputs, Attempt, WidePiece::Attempt)->Apply(WideArgs);
BENCHMARK_CAPTURE(WideInputs, Decomposition, WidePiece::Decomposition)->Apply(WideArgs);
BENCHMARK_CAPTURE(WideInputs, Inverse, WidePiece::Inverse)->Apply(WideArgs);
BENCHMARK_CAPTURE(WideInputs, ThreeAtOnce, WidePiece::ThreeAtOnce)->Apply(WideArgs);
BENCHMARK_CAPTURE(WideInputs, Evaluation, WidePiece::Evaluation)->Apply(WideArgs);
BENCHMARK_CAPTURE(WideInputs, Iteration, WidePiece::Iteration)->Apply(WideArgs);

// Twenty patterns of a two-input set and a network of four units.
void SmallProblem(CSharedState& s) {
  s.m_nInputs = 2;
  s.m_nOutputs = 1;
  s.m_nPatterns = 20;
  s.m_pInputs.Allocate(40);
  s.m_pTargets.Allocate(20);
  for (std::size_t p = 0; p < 20; ++p) {
    s.m_pInputs[2 * p] = std::sin(0.7 * p);
    s.m_pInputs[2 * p + 1] = std::cos(1.3 * p);
    s.m_pTargets[p] = p % 2;
  }
  s.m_nUnits = 4;
  s.m_pInWeights.Allocate(8);
  s.m_pOutWeights.Allocate(5);
  s.m_pWidths.Allocate(4);
  s.m_pCenters.Allocate(8);
  for (std::size_t i = 0; i < 8; ++i) {
    s.m_pInWeights[i] = 1.0;
    s.m_pCenters[i] = s.m_pInputs[i * 5 % 40];
  }
  for (std::size_t i = 0; i < 5; ++i) s.m_pOutWeights[i] = 0.5;
  for (std::size_t i = 0; i < 4; ++i) s.m_pWidths[i] = 1.0;
  s.m_nAlgorithm = 3;
  s.m_nIterations = 100000;
  s.m_dDesiredError = 0.0;
  s.m_dLearningConst = 0.01;
}

void FirstOrderRunUpdatesOff(benchmark::State& bench) {
  CHeadlessHost host;
  for (auto _ : bench) {
    CBenchRunWindow window;
    window.settings.fromFile = true;
    SmallProblem(window.s);
    window.s.m_bRunning = 1;
    // On a thread of its own, as the window's run is.
    std::thread worker([&window] { FirstOrderThread(window); });
    worker.join();
  }
}
BENCHMARK(FirstOrderRunUpdatesOff)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void FirstOrderRunUpdatesToTheWindow(benchmark::State& bench) {
  CHeadlessHost host;
  for (auto _ : bench) {
    bench.PauseTiming();
    auto dlg = std::make_unique<CQuorvaneDlg>();
    host.Open(*dlg);
    SmallProblem(*dlg);
    dlg->m_networkSetup.fromFile = 1;
    dlg->m_bDataLoaded = 1;
    dlg->m_bInitialized = 1;
    bench.ResumeTiming();
    // The real road: the worker on its thread, this thread serving the window's tasks, timed
    // until the worker's end; the repaint of the final curve and the join come after.
    dlg->m_run.StartOrStop();
    while (dlg->m_bRunning.load()) {
      host.PumpPosted();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bench.PauseTiming();
    while (dlg->m_run.Active()) host.PumpPosted();
    dlg.reset();
    bench.ResumeTiming();
  }
}
BENCHMARK(FirstOrderRunUpdatesToTheWindow)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

}  // namespace quorvane

using namespace quorvane;

BENCHMARK_MAIN();
