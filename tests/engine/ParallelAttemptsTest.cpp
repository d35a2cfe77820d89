// Second-order iterations whose attempts are computed several at once, one per thread: the
// errors, the vector and mu keep the bits of the same iterations on one thread, also where an
// attempt meets a singular matrix, and the attempts side by side hold no more memory than the
// run may take.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BitCompare.h"
#include "RandomNetwork.h"
#include "engine/kernels/LUSolve.h"
#include "engine/kernels/QuasiHessian.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/SecondOrderStep.h"
#include "engine/training/StateOperations.h"

namespace quorvane {

namespace {

double Error(CSharedState& s) { return ComputeError(s); }

// The bias decoupled with Q(0, 0) = -0.1: the first attempt of a trial (mu 0.01) steps the bias
// the wrong way and is rejected, and the second (mu 0.1) leaves row 0 without a non-zero entry.
bool SingularAtTheSecondAttempt(CSharedState& s) {
  if (!BuildQuasiHessian(s)) return false;
  const std::size_t m = s.m_nParams;
  for (std::size_t k = 0; k < m; ++k) s.m_pHessian[k] = s.m_pHessian[k * m] = 0.0;
  s.m_pHessian[0] = -0.1;
  return true;
}

struct CIterations {
  std::vector<double> history, params;
  double mu = 0.0;
  std::size_t atOnce = 0;
  bool singular = false;
};

// Three iterations of 60 patterns of 30 inputs and six units (M = 193) on `threads`.
CIterations Iterate(unsigned threads, CSecondOrderStep::Builder build, bool recover,
                    CMemoryRoom room = {}) {
  SetEngineThreads(threads);
  CSharedState s;
  FillRandomNetwork(s, 60, 30, 6, 5);
  s.m_nAlgorithm = 2;
  EXPECT_TRUE(PackParams(s));
  CSecondOrderStep step(build, &Error);
  step.SetSingularRecovery(recover);
  step.SetMemoryRoom(room);
  step.Prepare(s);
  CIterations out;
  out.atOnce = step.AttemptsAtOnce();
  CDoubleArray history;
  history.Add(Error(s));
  try {
    for (std::size_t k = 1; k <= 3; ++k) {
      history.Add(0.0);
      step.Iterate(s, history, k);
    }
  } catch (const CSingularMatrixError&) {
    out.singular = true;
  }
  step.Finish();
  SetEngineThreads(0);
  for (std::size_t i = 0; i < history.GetSize(); ++i) out.history.push_back(history[i]);
  out.params.assign(s.m_pParams.Data(), s.m_pParams.Data() + s.m_nParams);
  out.mu = step.Mu();
  return out;
}

TEST(ParallelAttempts, GiveTheBitsOfTheAttemptsOneAfterTheOther) {
  const struct {
    const char* what;
    CSecondOrderStep::Builder build;
    bool recover;
  } cases[] = {
      {"plain iterations", &BuildQuasiHessian, false},
      {"a singular second attempt, recovering", &SingularAtTheSecondAttempt, true},
      {"a singular second attempt, not recovering", &SingularAtTheSecondAttempt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CIterations one = Iterate(1, c.build, c.recover);
    EXPECT_EQ(one.atOnce, 1u);
    for (unsigned threads : {2u, 3u, 8u}) {
      const CIterations many = Iterate(threads, c.build, c.recover);
      EXPECT_GT(many.atOnce, 1u) << threads << " threads";
      ASSERT_EQ(many.history.size(), one.history.size()) << threads << " threads";
      EXPECT_TRUE(SameBits(many.history.data(), one.history.data(), one.history.size()));
      EXPECT_TRUE(SameBits(many.params.data(), one.params.data(), one.params.size()));
      EXPECT_EQ(many.mu, one.mu) << threads << " threads";
      EXPECT_EQ(many.singular, one.singular) << threads << " threads";
    }
  }
  EXPECT_TRUE(Iterate(1, &SingularAtTheSecondAttempt, false).singular);
  // Recovering, the second attempt decomposes again with mu 1 and the run goes on.
  EXPECT_FALSE(Iterate(1, &SingularAtTheSecondAttempt, true).singular);
}

TEST(ParallelAttempts, TakeOnlyTheMemoryLeftBesideTheIterationsMatrices) {
  // Counted when the step asks, so with the run's thread count, whatever the machine's.
  const auto iteration = [] {
    const double m = 193.0;
    return (3.0 * m * m + double(BuildWorkDoubles(193)) + double(LUdcmpWorkDoubles(193))) *
           sizeof(double);
  };
  const struct {
    double iterations;
    bool atOnce;
  } cases[] = {{1.0, false}, {2.0, true}};
  const CIterations plain = Iterate(1, &BuildQuasiHessian, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iterations);
    const CIterations many =
        Iterate(4, &BuildQuasiHessian, false, [&](double) { return c.iterations * iteration(); });
    EXPECT_EQ(many.atOnce > 1, c.atOnce);
    EXPECT_TRUE(SameBits(many.history.data(), plain.history.data(), plain.history.size()));
  }
}

}  // namespace

}  // namespace quorvane
