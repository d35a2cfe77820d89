// Pattern weights in the kernels and in whole runs: the weighted error, gradient and
// quasi-Hessian against the plain references on every vector path and thread count, weights of
// exactly 1 against no weights (the same bits), weight 0 against the pattern left out (the same
// bits) and integer weights against the patterns repeated (the same up to rounding: a weight
// of 2 adds 2x where the repeated pattern adds x twice).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BitCompare.h"
#include "FakeRunWindow.h"
#include "RandomNetwork.h"
#include "ReferenceJacobian.h"
#include "ReferenceNetwork.h"
#include "VectorPaths.h"
#include "engine/kernels/Evaluation.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/NetworkGrowth.h"
#include "engine/training/StateOperations.h"
#include "support/EveryAlgorithm.h"

namespace quorvane {

namespace {

std::vector<double> Values(const COwnedArray& a) {
  return a.IsNull() ? std::vector<double>{} : std::vector<double>(a.Data(), a.Data() + a.Size());
}

void SetWeights(CSharedState& s, const std::vector<double>& weights) {
  ASSERT_TRUE(s.m_pWeights.Allocate(weights.size()));
  for (std::size_t p = 0; p < weights.size(); ++p) s.m_pWeights[p] = weights[p];
}

// P weights drawn from [0, 3) with every seventh one 0.
std::vector<double> DrawnWeights(std::uint32_t P, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(0.0, 3.0);
  std::vector<double> weights(P);
  for (std::uint32_t p = 0; p < P; ++p) weights[p] = p % 7 == 3 ? 0.0 : uniform(random);
  return weights;
}

// Patterns of weight 0 whose inputs are no number: their rows and outputs are NaN, which a
// weight of 0 must keep out of every sum.
void PoisonZeroWeightInputs(CSharedState& s) {
  for (std::uint32_t p = 0; p < s.m_nPatterns; ++p) {
    if (s.m_pWeights[p] == 0.0) s.m_pInputs[std::size_t{p} * s.m_nInputs] = std::nan("");
  }
}

// Several blocks of rows and M a multiple of neither tile side, as the unweighted builders are
// tested: the weighted builders and the weighted error give the references' bits on every path
// and thread count.
using WeightedKernelPaths = VectorPaths;
TEST_P(WeightedKernelPaths, BuildersAndErrorGiveTheWeightedReferenceBits) {
  for (const bool withInWeights : {false, true}) {
    CSharedState s;
    FillRandomNetwork(s, 700, 3, 9, 17);
    SetWeights(s, DrawnWeights(s.m_nPatterns, 4));
    PoisonZeroWeightInputs(s);
    s.m_nAlgorithm = withInWeights ? 1 : 0;
    ASSERT_TRUE(PackParams(s));
    std::vector<double> g, Q;
    ReferenceQuasiHessian(s, withInWeights, g, Q);
    const double error = ReferenceError(s);
    ASSERT_TRUE(std::isfinite(error));
    const std::size_t M = s.m_nParams;
    for (unsigned threads : {1u, 5u}) {
      SetEngineThreads(threads);
      const std::string where = std::to_string(M) + ", " + std::to_string(threads) + " threads";
      ASSERT_TRUE(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
      EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M)) << where;
      EXPECT_TRUE(SameBits(s.m_pHessian.Data(), Q.data(), M * M)) << where;
      ASSERT_TRUE(withInWeights ? BuildGradientImproved(s) : BuildGradient(s));
      EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M)) << where;
      const double computed = ComputeError(s);
      EXPECT_TRUE(SameBits(&computed, &error, 1)) << where;
      const double withOutputs = ComputeOutputsAndError(s);
      EXPECT_TRUE(SameBits(&withOutputs, &error, 1)) << where;
    }
  }
  SetEngineThreads(0);
}
INSTANTIATE_TEST_SUITE_P(Kernels, WeightedKernelPaths, ::testing::ValuesIn(kEveryVectorPath),
                         VectorPathName);

TEST(WeightedError, MoreThanOneChunkDividesByTheSumOfTheWeights) {
  CSharedState s;
  FillRandomNetwork(s, 20000, 2, 3, 31);
  std::vector<double> weights(s.m_nPatterns, 0.25);
  weights[5] = 0.0;
  weights[19999] = 7.5;
  SetWeights(s, weights);
  const double expected = ReferenceError(s);
  for (unsigned threads : {1u, 7u}) {
    SetEngineThreads(threads);
    const double error = ComputeError(s);
    EXPECT_TRUE(SameBits(&error, &expected, 1)) << threads << " threads";
  }
  SetEngineThreads(0);
  EXPECT_EQ(PatternWeightSum(DataOf(s)), 0.25 * 19998 + 7.5);
  s.m_pWeights.Release();
  EXPECT_EQ(PatternWeightSum(DataOf(s)), 20000.0);
}

TEST(WeightedGrowth, TheWorstPatternIsChosenAmongThePatternsThatWeighSomething) {
  const struct {
    const char* name;
    std::vector<double> weights;  // empty: none
    std::uint32_t worst;
  } cases[] = {
      {"no weights: the largest |t|, first of equals", {}, 1},
      {"a weight scales no error", {1, 0.01, 5, 1}, 1},
      {"weight 0 drops the worst", {1, 0, 1, 1}, 2},
      {"and the next worst", {1, 0, 0, 1}, 3},
      {"a first pattern of weight 0", {0, 0, 0, 2}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSharedState s;
    AllocateNetwork(s, 4, 1, 0);
    const double targets[] = {0.5, -3, 3, 1};
    for (std::uint32_t p = 0; p < 4; ++p) s.m_pTargets[p] = targets[p];
    if (!c.weights.empty()) SetWeights(s, c.weights);
    EXPECT_EQ(FindMaxErrorPattern(s), c.worst);
  }
}

// One algorithm's whole run on a data set of more patterns than one block of rows and than one
// chunk of the evaluation, from a fixed network (the window draws nothing): four iterations, three
// units for growth, weight decay when asked.
struct CRunResult {
  std::vector<std::vector<double>> histories;
  std::vector<double> outWeights, widths, centers, inWeights;
};

struct CRunData {
  std::uint32_t inputs = 2;
  std::vector<double> x, targets, weights;  // weights empty: none
  std::uint32_t Patterns() const { return static_cast<std::uint32_t>(targets.size()); }

  // The patterns of `order`, in that order, with their weights.
  CRunData Taken(const std::vector<std::uint32_t>& order) const {
    CRunData out;
    out.inputs = inputs;
    for (const std::uint32_t p : order) {
      for (std::uint32_t n = 0; n < inputs; ++n) out.x.push_back(x[std::size_t{p} * inputs + n]);
      out.targets.push_back(targets[p]);
      if (!weights.empty()) out.weights.push_back(weights[p]);
    }
    return out;
  }
};

CRunData SineData(std::uint32_t P) {
  CSharedState s;
  FillRandomNetwork(s, P, 2, 1, 77);
  CRunData data;
  data.x = Values(s.m_pInputs);
  for (std::uint32_t p = 0; p < P; ++p)
    data.targets.push_back(std::sin(3 * data.x[2 * p]) * std::cos(2 * data.x[2 * p + 1]));
  return data;
}

CRunResult Train(int algorithm, const CRunData& data, double decay = 0.0) {
  CFakeRunWindow w;
  CSharedState& s = w.s;
  // The network of five units from a seed of its own; the data set replaces the drawn one.
  FillRandomNetwork(s, 1, data.inputs, 5, 12);
  s.m_nPatterns = data.Patterns();
  EXPECT_TRUE(s.m_pInputs.Allocate(data.x.size()) && s.m_pTargets.Allocate(data.Patterns()) &&
              s.m_pOutputs.Allocate(data.Patterns()));
  std::copy(data.x.begin(), data.x.end(), s.m_pInputs.Data());
  std::copy(data.targets.begin(), data.targets.end(), s.m_pTargets.Data());
  if (!data.weights.empty()) SetWeights(s, data.weights);
  for (auto [from, to] :
       {std::pair{&s.m_pInWeights, &s.m_pInWeightsInit},
        std::pair{&s.m_pOutWeights, &s.m_pOutWeightsInit},
        std::pair{&s.m_pWidths, &s.m_pWidthsInit}, std::pair{&s.m_pCenters, &s.m_pCentersInit}}) {
    EXPECT_TRUE(to->Allocate(from->Size()));
    std::copy_n(from->Data(), from->Size(), to->Data());
  }
  s.m_nAlgorithm = algorithm;
  s.m_nIterations = 4;
  s.m_nMaxUnits = 3;
  s.m_nTrials = 1;
  s.m_dDesiredError = 0.0;
  // The gradient is a sum over the patterns: a step that stays finite for these sets.
  s.m_dLearningConst = 1e-5;
  w.settings.generalisation.weightDecay = decay;
  EXPECT_EQ(w.Run(), 0u);
  for (const std::vector<double>& history : w.histories) {
    for (const double error : history) EXPECT_TRUE(std::isfinite(error)) << "a run that trains";
  }
  return {w.histories, Values(s.m_pOutWeights), Values(s.m_pWidths), Values(s.m_pCenters),
          Values(s.m_pInWeights)};
}

::testing::AssertionResult SameRun(const CRunResult& a, const CRunResult& b) {
  if (a.histories.size() != b.histories.size())
    return ::testing::AssertionFailure()
           << a.histories.size() << " curves against " << b.histories.size();
  for (std::size_t i = 0; i < a.histories.size(); ++i) {
    if (a.histories[i].size() != b.histories[i].size())
      return ::testing::AssertionFailure() << "curve " << i << " has another length";
    if (!SameBits(a.histories[i].data(), b.histories[i].data(), a.histories[i].size()))
      return SameBits(a.histories[i].data(), b.histories[i].data(), a.histories[i].size())
             << " in curve " << i;
  }
  for (auto [x, y] : {std::pair{&a.outWeights, &b.outWeights}, std::pair{&a.widths, &b.widths},
                      std::pair{&a.centers, &b.centers}, std::pair{&a.inWeights, &b.inWeights}}) {
    if (x->size() != y->size()) return ::testing::AssertionFailure() << "another network size";
    if (!SameBits(x->data(), y->data(), x->size()))
      return SameBits(x->data(), y->data(), x->size());
  }
  return ::testing::AssertionSuccess();
}

// Equal to a relative 1e-9: four iterations from the same network on sums that differ only in
// the order of their roundings.
::testing::AssertionResult NearRun(const CRunResult& a, const CRunResult& b) {
  auto near = [](const std::vector<double>& x, const std::vector<double>& y,
                 const std::string& what) -> ::testing::AssertionResult {
    if (x.size() != y.size()) return ::testing::AssertionFailure() << what << ": another size";
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!(std::fabs(x[i] - y[i]) <= 1e-9 * std::max(1.0, std::fabs(y[i]))))
        return ::testing::AssertionFailure()
               << what << " element " << i << " is " << x[i] << ", expected " << y[i];
    }
    return ::testing::AssertionSuccess();
  };
  if (a.histories.size() != b.histories.size())
    return ::testing::AssertionFailure() << "another number of curves";
  for (std::size_t i = 0; i < a.histories.size(); ++i) {
    if (auto r = near(a.histories[i], b.histories[i], "curve " + std::to_string(i)); !r) return r;
  }
  for (auto [x, y, what] :
       {std::tuple{&a.outWeights, &b.outWeights, "output weights"},
        std::tuple{&a.widths, &b.widths, "widths"}, std::tuple{&a.centers, &b.centers, "centers"},
        std::tuple{&a.inWeights, &b.inWeights, "input weights"}}) {
    if (auto r = near(*x, *y, what); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

class WeightedRun : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { SetEngineThreads(0); }
};

// Weights of exactly 1 take the weighted code and must give the unweighted run's bits, on every
// path and thread count and with weight decay, whose scale becomes the weights' sum.
TEST_P(WeightedRun, WeightsOfOneGiveTheBitsOfNoWeights) {
  const VectorPath before = ActiveVectorPath();
  const CRunData plain = SineData(9000);
  CRunData ones = plain;
  ones.weights.assign(plain.Patterns(), 1.0);
  for (const VectorPath path : kEveryVectorPath) {
    if (!VectorPathSupported(path)) continue;
    SetVectorPath(path);
    for (const unsigned threads : {1u, 7u}) {
      SetEngineThreads(threads);
      for (const double decay : {0.0, 1e-3}) {
        EXPECT_TRUE(SameRun(Train(GetParam(), ones, decay), Train(GetParam(), plain, decay)))
            << "path " << int(path) << ", " << threads << " threads, decay " << decay;
      }
    }
  }
  SetVectorPath(before);
}

// Weights that are not 1 keep the kernels' promise: the same bits on every path and thread count.
TEST_P(WeightedRun, WeightedRunsGiveTheSameBitsOnEveryPathAndThreadCount) {
  const VectorPath before = ActiveVectorPath();
  CRunData data = SineData(9000);
  data.weights = DrawnWeights(data.Patterns(), 9);
  SetVectorPath(VectorPath::kPlain);
  SetEngineThreads(1);
  const CRunResult reference = Train(GetParam(), data);
  for (const VectorPath path : kEveryVectorPath) {
    if (!VectorPathSupported(path)) continue;
    SetVectorPath(path);
    for (const unsigned threads : {1u, 7u}) {
      SetEngineThreads(threads);
      EXPECT_TRUE(SameRun(Train(GetParam(), data), reference))
          << "path " << int(path) << ", " << threads << " threads";
    }
  }
  SetVectorPath(before);
}

// A pattern of weight 0 adds exact zeros wherever it is summed, so the run has the bits of the
// data set without it; the first pattern fits worst and weighs 0, so growth must pass it over.
TEST_P(WeightedRun, WeightZeroGivesTheBitsOfThePatternLeftOut) {
  CRunData data = SineData(1500);
  data.targets[0] = 10.0;
  data.weights = DrawnWeights(data.Patterns(), 3);
  data.weights[0] = 0.0;
  std::vector<std::uint32_t> kept;
  for (std::uint32_t p = 0; p < data.Patterns(); ++p) {
    if (data.weights[p] != 0.0) kept.push_back(p);
  }
  const CRunData dropped = data.Taken(kept);
  for (const double decay : {0.0, 1e-3}) {
    EXPECT_TRUE(SameRun(Train(GetParam(), data, decay), Train(GetParam(), dropped, decay)))
        << "decay " << decay;
  }
}

// Weights 2 and 3 against the patterns listed twice and three times (the copies at the end):
// equal up to rounding, since a weight of 2 adds 2x where the copies add x and then x again.
TEST_P(WeightedRun, IntegerWeightsTrainAsThePatternsRepeated) {
  const CRunData plain = SineData(1500);
  CRunData weighted = plain;
  weighted.weights.assign(plain.Patterns(), 1.0);
  std::vector<std::uint32_t> order;
  for (std::uint32_t p = 0; p < plain.Patterns(); ++p) order.push_back(p);
  for (std::uint32_t p = 0; p < plain.Patterns(); p += 5) {
    const int copies = p % 10 == 0 ? 1 : 2;
    weighted.weights[p] = 1.0 + copies;
    for (int c = 0; c < copies; ++c) order.push_back(p);
  }
  const CRunData repeated = plain.Taken(order);
  for (const double decay : {0.0, 1e-3}) {
    EXPECT_TRUE(NearRun(Train(GetParam(), weighted, decay), Train(GetParam(), repeated, decay)))
        << "decay " << decay;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryAlgorithm, WeightedRun, ::testing::Range(0, AlgorithmCount()),
                         ScriptNameOf);

}  // namespace

}  // namespace quorvane
