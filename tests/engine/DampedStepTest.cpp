/*
 * Checks the damped step of second-order training: mu is added to the diagonal of the saved
 * quasi-Hessian, the sum is inverted, and the inverse times the gradient is subtracted from the
 * saved parameters. The fixture packs a random network, saves its parameters, builds the matrix
 * and keeps an undamped copy that the tests damp for themselves. Results are held against the
 * identity, a reference inverse and one-parameter cases small enough to work by hand. The thread
 * count is engine-wide state, so the parameterised test resets it when it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "BitCompare.h"
#include "RandomNetwork.h"
#include "ReferenceLU.h"
#include "engine/kernels/LUSolve.h"
#include "engine/kernels/ParamVector.h"
#include "engine/kernels/QuasiHessian.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/DampedStep.h"
#include "engine/training/StateOperations.h"

namespace quorvane {

namespace {

// A packed second-order network with its undamped quasi-Hessian kept aside.
class DampedStep : public ::testing::Test {
 protected:
  void Build(std::uint32_t P, std::uint32_t N, std::uint32_t H) {
    FillRandomNetwork(s, P, N, H, 17);
    ASSERT_TRUE(PackParams(s));
    // The step starts from m_pParamsSaved, not m_pParams, so the packed values must be copied
    // there before a step is computed.
    std::copy_n(s.m_pParams.Data(), s.m_nParams, s.m_pParamsSaved.Data());
    ASSERT_TRUE(BuildQuasiHessian(s));
    M = s.m_nParams;
    ASSERT_TRUE(saved.Allocate(M * M));
    std::copy_n(s.m_pHessian.Data(), M * M, saved.Data());
  }

  CSharedState s;
  COwnedArray saved;
  std::size_t M = 0;
};

TEST_F(DampedStep, InvertingTheIdentityGivesTheIdentity) {
  Build(5, 2, 2);
  std::vector<double> identity(M * M, 0.0);
  for (std::size_t i = 0; i < M; ++i) identity[i * M + i] = 1.0;
  std::copy(identity.begin(), identity.end(), s.m_pHessian.Data());
  ASSERT_TRUE(InvertHessian(s));
  // Comparing bits is stricter than ==: a -0.0 off the diagonal would fail here.
  EXPECT_TRUE(SameBits(s.m_pHessianInv.Data(), identity.data(), M * M));
}

TEST_F(DampedStep, InverseTimesDampedMatrixIsTheIdentity) {
  Build(40, 3, 4);
  // The product below uses this separate copy, so the check does not depend on what the inversion
  // leaves in m_pHessian.
  std::vector<double> damped(saved.Data(), saved.Data() + M * M);
  for (std::size_t i = 0; i < M; ++i) damped[i * M + i] += 0.1;
  std::copy(damped.begin(), damped.end(), s.m_pHessian.Data());
  ASSERT_TRUE(InvertHessian(s));
  for (std::size_t i = 0; i < M; ++i) {
    for (std::size_t k = 0; k < M; ++k) {
      double product = 0.0;
      for (std::size_t j = 0; j < M; ++j) product += s.m_pHessianInv[i * M + j] * damped[j * M + k];
      EXPECT_NEAR(product, i == k ? 1.0 : 0.0, 1e-9) << i << ", " << k;
    }
  }
}

// A small network done on the calling thread and one whose copies and product are shared out
// (M = 421), each on one thread and on several: the plain formula's bits.
struct StepCase {
  std::uint32_t patterns, inputs, units;
  unsigned threads;
};
// DampedStep already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DampedSteps : public DampedStep, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DampedSteps, StepsFromTheSavedVectorThroughTheDampedInverse) {
  const StepCase c = GetParam();
  Build(c.patterns, c.inputs, c.units);
  SetEngineThreads(c.threads);
  const double mu = 0.01;
  std::vector<double> damped(saved.Data(), saved.Data() + M * M);
  for (std::size_t i = 0; i < M; ++i) damped[i * M + i] += mu;
  std::vector<std::size_t> perm;
  const std::vector<double> inverse = ReferenceInverse(damped, M, perm);
  std::vector<double> expected(M);
  // Rounding depends on the order of the additions, so this sum runs through k upwards from 0.0
  // and is subtracted once at the end; another order could change the last bits and fail SameBits.
  for (std::size_t i = 0; i < M; ++i) {
    double step = 0.0;
    for (std::size_t k = 0; k < M; ++k) step += inverse[i * M + k] * s.m_pGradient[k];
    expected[i] = s.m_pParamsSaved[i] - step;
  }

  std::fill_n(s.m_pParams.Data(), M, 1e300);  // a previous attempt must not matter
  // The undamped matrix must survive the call, so that another attempt can add a different mu to
  // it.
  const std::vector<double> savedBefore(saved.Data(), saved.Data() + M * M);
  ASSERT_TRUE(ComputeDampedStep(s, saved, mu));
  EXPECT_TRUE(SameBits(s.m_pParams.Data(), expected.data(), M));
  EXPECT_TRUE(SameBits(s.m_pHessianInv.Data(), inverse.data(), M * M));
  EXPECT_TRUE(SameBits(saved.Data(), savedBefore.data(), M * M));
  SetEngineThreads(0);
}
// With one input, 140 units give 1 + 3 * 140 = 421 parameters.
INSTANTIATE_TEST_SUITE_P(SmallAndShared, DampedSteps,
                         ::testing::Values(StepCase{20, 2, 3, 1}, StepCase{20, 2, 3, 5},
                                           StepCase{200, 1, 140, 1}, StepCase{200, 1, 140, 5}));

// Without units and with one pattern, Q = [1] and g = -e, so mu = 0 lands on the target.
TEST(DampedStepBiasOnly, UndampedStepReachesTheTargetAndDampingShortensIt) {
  // The error is 1 - 0.25 = 0.75 and the step is 0.75 / (1 + mu): mu 1 gives 0.25 + 0.375 = 0.625,
  // mu 3 gives 0.25 + 0.1875 = 0.4375. These values are exact in binary, which allows EXPECT_EQ.
  const struct { double mu, bias; } cases[] = {{0.0, 1.0}, {1.0, 0.625}, {3.0, 0.4375}};
  for (const auto& c : cases) {
    CSharedState s;
    AllocateNetwork(s, 1, 2, 0);
    s.m_pOutWeights[0] = 0.25;
    s.m_pTargets[0] = 1.0;
    ASSERT_TRUE(PackParams(s));
    s.m_pParamsSaved[0] = s.m_pParams[0];
    ASSERT_TRUE(BuildQuasiHessian(s));
    COwnedArray saved;
    ASSERT_TRUE(saved.Allocate(1));
    saved[0] = s.m_pHessian[0];
    ASSERT_TRUE(ComputeDampedStep(s, saved, c.mu));
    EXPECT_EQ(s.m_pParams[0], c.bias) << "mu " << c.mu;
  }
}

TEST(DampedStepBiasOnly, NotANumberHessianRaisesTheLUError) {
  CSharedState s;
  AllocateNetwork(s, 1, 2, 0);
  ASSERT_TRUE(PackParams(s));
  ASSERT_TRUE(BuildQuasiHessian(s));
  COwnedArray saved;
  ASSERT_TRUE(saved.Allocate(1));
  // Only the saved copy is spoiled, so the throw also shows that the step takes its matrix from
  // there and not from m_pHessian.
  saved[0] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(ComputeDampedStep(s, saved, 0.1), CSingularMatrixError);
}

}  // namespace

}  // namespace quorvane
