#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "BitCompare.h"
#include "RandomNetwork.h"
#include "ReferenceJacobian.h"
#include "VectorPaths.h"
#include "engine/kernels/Evaluation.h"
#include "engine/kernels/JacobianRow.h"
#include "engine/kernels/ParamVector.h"
#include "engine/kernels/QuasiHessian.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/StateOperations.h"
#include "engine/training/TrainingStep.h"

namespace quorvane {

namespace {

// The next double towards +10: a change of one bit.
void Nudge(double& value) { value = std::nextafter(value, 10.0); }

// Algorithm 0 packs without input weights, algorithm 1 with them.
int AlgorithmFor(bool withInWeights) { return withInWeights ? 1 : 0; }

class JacobianLayouts : public ::testing::TestWithParam<bool> {};

TEST_P(JacobianLayouts, RowsMatchCentralDifferencesOfThePatternError) {
  const bool withInWeights = GetParam();
  CSharedState s;
  FillRandomNetwork(s, 4, 3, 3, 21);
  s.m_nAlgorithm = AlgorithmFor(withInWeights);
  ASSERT_TRUE(PackParams(s));
  CJacobianRow row;
  ASSERT_TRUE(row.Prepare(DataOf(s), NetworkOf(s), withInWeights));
  ASSERT_EQ(row.Length(), s.m_nParams);
  std::vector<std::vector<double>> rows;
  for (std::uint32_t p = 0; p < s.m_nPatterns; ++p) {
    rows.emplace_back(row.Length());
    row.Build(p, rows.back().data());
  }

  for (std::size_t i = 0; i < s.m_nParams; ++i) {
    const double original = s.m_pParams[i];
    const double step = 1e-6 * std::max(1.0, std::fabs(original));
    std::vector<double> errors[2];
    for (int side = 0; side < 2; ++side) {
      s.m_pParams[i] = original + (side == 0 ? step : -step);
      UnpackParams(s);
      ComputeOutputsAndError(s);
      for (std::uint32_t p = 0; p < s.m_nPatterns; ++p) {
        errors[side].push_back(s.m_pTargets[p] - s.m_pOutputs[p]);
      }
    }
    s.m_pParams[i] = original;
    UnpackParams(s);
    for (std::uint32_t p = 0; p < s.m_nPatterns; ++p) {
      const double difference = (errors[0][p] - errors[1][p]) / (2.0 * step);
      EXPECT_NEAR(rows[p][i], difference, 1e-7 * std::max(1.0, std::fabs(difference)))
          << "position " << i << ", pattern " << p;
    }
  }
}

TEST_P(JacobianLayouts, BuildersMatchTheReferenceBitForBit) {
  const bool withInWeights = GetParam();
  CSharedState s;
  FillRandomNetwork(s, 30, 3, 5, 8);
  s.m_nAlgorithm = AlgorithmFor(withInWeights);
  ASSERT_TRUE(PackParams(s));
  std::vector<double> g, Q;
  ReferenceQuasiHessian(s, withInWeights, g, Q);
  const std::size_t M = s.m_nParams;
  ASSERT_EQ(g.size(), M);

  ASSERT_TRUE(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
  ASSERT_EQ(s.m_pHessian.Size(), M * M);
  ASSERT_EQ(s.m_pHessianInv.Size(), M * M);
  EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M));
  EXPECT_TRUE(SameBits(s.m_pHessian.Data(), Q.data(), M * M));
  for (std::size_t i = 0; i < M; ++i) {
    for (std::size_t k = 0; k < i; ++k) ASSERT_EQ(s.m_pHessian[i * M + k], s.m_pHessian[k * M + i]);
  }

  // The gradient builders reallocate g alone and leave the quasi-Hessian where it was.
  const double* hessian = s.m_pHessian.Data();
  ASSERT_TRUE(s.m_pGradient.Allocate(1));
  ASSERT_TRUE(withInWeights ? BuildGradientImproved(s) : BuildGradient(s));
  EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M));
  EXPECT_EQ(s.m_pHessian.Data(), hessian);
  EXPECT_TRUE(SameBits(s.m_pHessian.Data(), Q.data(), M * M));
}

// Several blocks of patterns, the last one partial, and M a multiple of neither tile side: the
// threads share the tiles of Q, never the patterns, so every thread count gives the reference's
// bits (bitwise comparisons).
TEST_P(JacobianLayouts, EveryThreadCountGivesTheReferenceBits) {
  const bool withInWeights = GetParam();
  CSharedState s;
  FillRandomNetwork(s, 700, 3, 8, 5);
  s.m_nAlgorithm = AlgorithmFor(withInWeights);
  ASSERT_TRUE(PackParams(s));
  std::vector<double> g, Q;
  ReferenceQuasiHessian(s, withInWeights, g, Q);
  const std::size_t M = s.m_nParams;
  for (unsigned threads : {1u, 2u, 5u, 16u}) {
    SetEngineThreads(threads);
    ASSERT_TRUE(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
    EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M)) << threads << " threads";
    EXPECT_TRUE(SameBits(s.m_pHessian.Data(), Q.data(), M * M)) << threads << " threads";
    ASSERT_TRUE(withInWeights ? BuildGradientImproved(s) : BuildGradient(s));
    EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M)) << threads << " threads";
  }
  SetEngineThreads(0);
}

// More blocks of rows than the build keeps at once, the last one partial, without and with
// weights (some 0): threads form rows into the memory of blocks that all parts of Q have taken
// while other parts still take later ones, and every thread count gives the reference's bits.
TEST_P(JacobianLayouts, MoreBlocksThanTheBuildKeepsGiveTheReferenceBits) {
  const bool withInWeights = GetParam();
  for (const bool weighted : {false, true}) {
    CSharedState s;
    FillRandomNetwork(s, 7000, 2, 4, 31);
    s.m_nAlgorithm = AlgorithmFor(withInWeights);
    ASSERT_TRUE(PackParams(s));
    if (weighted) {
      ASSERT_TRUE(s.m_pWeights.Allocate(s.m_nPatterns));
      for (std::uint32_t p = 0; p < s.m_nPatterns; ++p) s.m_pWeights[p] = (p % 7) * 0.25;
    }
    std::vector<double> g, Q;
    ReferenceQuasiHessian(s, withInWeights, g, Q);
    const std::size_t M = s.m_nParams;
    for (unsigned threads : {1u, 3u, 16u}) {
      SetEngineThreads(threads);
      ASSERT_TRUE(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
      EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M)) << weighted << ", " << threads;
      EXPECT_TRUE(SameBits(s.m_pHessian.Data(), Q.data(), M * M)) << weighted << ", " << threads;
    }
  }
  SetEngineThreads(0);
}

// The builders keep their row builders and the state's arrays between calls: networks that
// grow and shrink in turn, on one thread and on several, each give their own reference's bits.
TEST_P(JacobianLayouts, KeptBuildersAndArraysGiveEachNetworkItsReferenceBits) {
  const bool withInWeights = GetParam();
  struct Case {
    std::uint32_t patterns, inputs, units;
    unsigned threads;
  };
  const Case cases[] = {{700, 3, 8, 5}, {4, 2, 3, 5},   {700, 3, 8, 1},
                        {30, 1, 2, 16}, {30, 1, 2, 16}, {1300, 2, 1, 3}};
  CSharedState s;
  for (const Case& c : cases) {
    FillRandomNetwork(s, c.patterns, c.inputs, c.units, c.patterns + c.units);
    s.m_nAlgorithm = AlgorithmFor(withInWeights);
    ASSERT_TRUE(PackParams(s));
    std::vector<double> g, Q;
    ReferenceQuasiHessian(s, withInWeights, g, Q);
    const std::size_t M = s.m_nParams;
    SetEngineThreads(c.threads);
    ASSERT_TRUE(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
    EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M)) << c.patterns << " x " << c.units;
    EXPECT_TRUE(SameBits(s.m_pHessian.Data(), Q.data(), M * M)) << c.patterns << " x " << c.units;
    ASSERT_EQ(s.m_pHessianInv.Size(), M * M);
    ASSERT_TRUE(withInWeights ? BuildGradientImproved(s) : BuildGradient(s));
    EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M)) << c.patterns << " x " << c.units;
  }
  SetEngineThreads(0);
}

// A build split into the pieces a distributed build hands out: the pieces cover every element
// on and above the diagonal and every gradient entry once, and the pieces built in two halves
// apart, gathered and mirrored, give the whole build's bits.
TEST_P(JacobianLayouts, PiecesBuiltApartGatherIntoTheWholeBuild) {
  const bool withInWeights = GetParam();
  CSharedState s;
  FillRandomNetwork(s, 700, 3, 14, 3);
  s.m_nAlgorithm = AlgorithmFor(withInWeights);
  ASSERT_TRUE(PackParams(s));
  const std::size_t M = s.m_nParams;
  ASSERT_TRUE(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
  const std::vector<double> g(s.m_pGradient.Data(), s.m_pGradient.Data() + M);
  const std::vector<double> Q(s.m_pHessian.Data(), s.m_pHessian.Data() + M * M);

  // Calls f(i, k) for the elements on or above the diagonal that a piece covers in M x M.
  auto forElements = [](std::size_t M, const CQuasiHessianPiece& piece, auto f) {
    for (std::size_t i = piece.firstRow * 4; i < std::min(M, piece.lastRow * 4); ++i) {
      for (std::size_t k = std::max(i, piece.firstPanel * 8); k < std::min(M, piece.lastPanel * 8);
           ++k)
        f(i, k);
    }
  };
  // Every size class of the pieces, and this network's M.
  for (std::size_t order :
       {std::size_t{1}, std::size_t{7}, std::size_t{41}, std::size_t{127}, std::size_t{128},
        std::size_t{301}, std::size_t{511}, std::size_t{512}, std::size_t{1101}, M}) {
    std::vector<int> covered(order * order, 0), gradientCovered(order, 0);
    for (const CQuasiHessianPiece& piece : QuasiHessianPieces(order, true)) {
      forElements(order, piece, [&](std::size_t i, std::size_t k) { ++covered[i * order + k]; });
      if (piece.gradient) {
        for (std::size_t k = piece.firstPanel * 8; k < std::min(order, piece.lastPanel * 8); ++k)
          ++gradientCovered[k];
      }
    }
    for (std::size_t i = 0; i < order; ++i) {
      ASSERT_EQ(gradientCovered[i], 1) << order << ": " << i;
      for (std::size_t k = i; k < order; ++k)
        ASSERT_EQ(covered[i * order + k], 1) << order << ": " << i << ", " << k;
    }
  }

  const std::vector<CQuasiHessianPiece> pieces = QuasiHessianPieces(M, true);
  ASSERT_GT(pieces.size(), 2u);

  std::vector<double> gathered(M * M, -1.0), gatheredGradient(M, -1.0);
  for (int half = 0; half < 2; ++half) {
    std::vector<CQuasiHessianPiece> mine;
    for (std::size_t p = half; p < pieces.size(); p += 2) mine.push_back(pieces[p]);
    CSharedState part;
    FillRandomNetwork(part, 700, 3, 14, 3);
    part.m_nAlgorithm = AlgorithmFor(withInWeights);
    ASSERT_TRUE(PackParams(part));
    CBuildInputs in{DataOf(part), NetworkOf(part), part.m_nParams, nullptr};
    ASSERT_TRUE(BuildQuasiHessianPieces(in, withInWeights, mine,
                                        {part.m_pGradient, part.m_pHessian, part.m_pHessianInv}));
    for (const CQuasiHessianPiece& piece : mine) {
      forElements(M, piece, [&](std::size_t i, std::size_t k) {
        gathered[i * M + k] = part.m_pHessian[i * M + k];
      });
      if (piece.gradient) {
        for (std::size_t k = piece.firstPanel * 8; k < std::min(M, piece.lastPanel * 8); ++k)
          gatheredGradient[k] = part.m_pGradient[k];
      }
    }
  }
  MirrorQuasiHessian(M, gathered.data());
  EXPECT_TRUE(SameBits(gatheredGradient.data(), g.data(), M));
  EXPECT_TRUE(SameBits(gathered.data(), Q.data(), M * M));
}

// A build of some pieces on only their positions of the Jacobian rows, the errors taken from an
// evaluation: every element and gradient entry they cover has the whole build's bits at its
// place in the smaller vector, for selections of the first row's pieces (the gradient), a
// block off the diagonal, one on it, scattered pieces and all of them, on 1 and 4 threads.
TEST_P(JacobianLayouts, ACompactBuildOfPiecesHasTheWholeBuildsBitsAtTheirPlaces) {
  const bool withInWeights = GetParam();
  // Small M (pieces of 8 rows, blocks of 2048 patterns) and large M.
  for (const std::uint32_t units : {3u, 60u}) {
    CSharedState s;
    FillRandomNetwork(s, 1300, 3, units, 5);
    s.m_nAlgorithm = AlgorithmFor(withInWeights);
    ASSERT_TRUE(PackParams(s));
    const std::size_t M = s.m_nParams;
    SetEngineThreads(1);
    ASSERT_TRUE(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
    const std::vector<double> g(s.m_pGradient.Data(), s.m_pGradient.Data() + M);
    const std::vector<double> Q(s.m_pHessian.Data(), s.m_pHessian.Data() + M * M);
    ComputeOutputsAndError(s);
    std::vector<double> errors(s.m_nPatterns);
    for (std::size_t p = 0; p < errors.size(); ++p) errors[p] = s.m_pTargets[p] - s.m_pOutputs[p];

    const std::vector<CQuasiHessianPiece> all = QuasiHessianPieces(M, true);
    const std::size_t last = all.back().lastPanel;
    const struct {
      const char* what;
      bool (*take)(const CQuasiHessianPiece&, std::size_t lastPanel, std::size_t index);
    } selections[] = {
        {"the first row",
         [](const CQuasiHessianPiece& p, std::size_t, std::size_t) { return p.gradient; }},
        {"a block off the diagonal",
         [](const CQuasiHessianPiece& p, std::size_t end, std::size_t) {
           return p.firstRow > 0 && p.firstRow * 4 < end * 4 && p.firstPanel * 2 >= end;
         }},
        {"a block on the diagonal",
         [](const CQuasiHessianPiece& p, std::size_t end, std::size_t) {
           return p.firstRow * 4 >= end * 4 && p.firstPanel * 8 < 3 * end * 8 / 4 + 8;
         }},
        {"scattered",
         [](const CQuasiHessianPiece&, std::size_t, std::size_t i) { return i % 3 == 1; }},
        {"all", [](const CQuasiHessianPiece&, std::size_t, std::size_t) { return true; }},
    };
    for (const auto& selection : selections) {
      std::vector<CQuasiHessianPiece> mine;
      for (std::size_t i = 0; i < all.size(); ++i)
        if (selection.take(all[i], last, i)) mine.push_back(all[i]);
      if (mine.empty()) continue;
      const CCompactBuild build = CompactBuildOf(mine, M);
      // Where each position of the whole vector sits in the smaller one.
      std::vector<std::size_t> at(M, M);
      std::size_t next = 0;
      for (const CPositionRange& range : build.ranges)
        for (std::size_t q = range.first; q < range.last; ++q) at[q] = next++;
      ASSERT_EQ(next, build.params);
      for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(::testing::Message()
                     << "H = " << units << ", " << selection.what << ", " << threads << " threads");
        SetEngineThreads(threads);
        COwnedArray gradient, hessian, inverse;
        CBuildInputs in{DataOf(s), NetworkOf(s), s.m_nParams, nullptr};
        ASSERT_TRUE(BuildCompactPieces(in, withInWeights, build,
                                       build.gradient ? errors.data() : nullptr,
                                       {gradient, hessian, inverse}));
        const std::size_t m = build.params;
        for (const CQuasiHessianPiece& piece : mine) {
          for (std::size_t i = piece.firstRow * 4; i < std::min(M, piece.lastRow * 4); ++i) {
            for (std::size_t k = std::max(i, piece.firstPanel * 8);
                 k < std::min(M, piece.lastPanel * 8); ++k) {
              ASSERT_LT(at[k], m);
              ASSERT_TRUE(SameBits(&hessian[at[i] * m + at[k]], &Q[i * M + k], 1))
                  << i << ", " << k;
            }
          }
          if (!piece.gradient) continue;
          for (std::size_t k = piece.firstPanel * 8; k < std::min(M, piece.lastPanel * 8); ++k)
            ASSERT_TRUE(SameBits(&gradient[at[k]], &g[k], 1)) << k;
        }
      }
    }
  }
  SetEngineThreads(0);
}

// The builders take the activations of the last evaluation on their thread when it evaluated
// the same inputs and units, and compute them when anything differs by one bit: each case
// evaluates, changes one value (or none), and must still give the reference's bits.
TEST_P(JacobianLayouts, ActivationsOfTheLastEvaluationServeOnlyTheSameNetwork) {
  const bool withInWeights = GetParam();
  struct Change {
    const char* what;
    void (*apply)(CSharedState&);
  };
  const Change changes[] = {
      {"nothing", [](CSharedState&) {}},
      {"a center", [](CSharedState& s) { Nudge(s.m_pCenters[5]); }},
      {"a width", [](CSharedState& s) { Nudge(s.m_pWidths[2]); }},
      {"an input weight", [](CSharedState& s) { Nudge(s.m_pInWeights[7]); }},
      {"an input", [](CSharedState& s) { Nudge(s.m_pInputs[301]); }},
      {"an output weight", [](CSharedState& s) { Nudge(s.m_pOutWeights[3]); }},
      {"a target", [](CSharedState& s) { Nudge(s.m_pTargets[0]); }},
  };
  for (const Change& change : changes) {
    for (unsigned threads : {1u, 5u}) {
      SetEngineThreads(threads);
      CSharedState s;
      FillRandomNetwork(s, 700, 3, 6, 23);
      s.m_nAlgorithm = AlgorithmFor(withInWeights);
      ASSERT_TRUE(PackParams(s));
      ComputeError(s);
      change.apply(s);
      std::vector<double> g, Q;
      ReferenceQuasiHessian(s, withInWeights, g, Q);
      const std::size_t M = s.m_nParams;
      ASSERT_TRUE(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
      EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M)) << change.what << ", " << threads;
      EXPECT_TRUE(SameBits(s.m_pHessian.Data(), Q.data(), M * M)) << change.what << ", " << threads;
      ASSERT_TRUE(withInWeights ? BuildGradientImproved(s) : BuildGradient(s));
      EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M)) << change.what << ", " << threads;
    }
  }
  SetEngineThreads(0);
}

TEST_P(JacobianLayouts, BuildersThrowWhenTheKernelsAreCancelled) {
  const bool withInWeights = GetParam();
  CSharedState s;
  FillRandomNetwork(s, 300, 2, 3, 9);
  s.m_nAlgorithm = AlgorithmFor(withInWeights);
  ASSERT_TRUE(PackParams(s));
  s.m_bCancelKernels = 1;
  EXPECT_THROW(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s),
               CTrainingCancelled);
  EXPECT_THROW(withInWeights ? BuildGradientImproved(s) : BuildGradient(s), CTrainingCancelled);
  s.m_bCancelKernels = 0;
  EXPECT_TRUE(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
}

INSTANTIATE_TEST_SUITE_P(WithoutAndWithInputWeights, JacobianLayouts, ::testing::Bool());

// Both layouts with M a multiple of neither tile side, so that each path runs its 8 x 8 tile
// pairs, single tiles and edge tiles, on one thread and on several: the reference's bits.
using QuasiHessianPaths = VectorPaths;
TEST_P(QuasiHessianPaths, EveryPathGivesTheReferenceBits) {
  for (const bool withInWeights : {false, true}) {
    CSharedState s;
    FillRandomNetwork(s, 600, 3, 9, 17);
    s.m_nAlgorithm = AlgorithmFor(withInWeights);
    ASSERT_TRUE(PackParams(s));
    std::vector<double> g, Q;
    ReferenceQuasiHessian(s, withInWeights, g, Q);
    const std::size_t M = s.m_nParams;
    for (unsigned threads : {1u, 5u}) {
      SetEngineThreads(threads);
      ASSERT_TRUE(withInWeights ? BuildQuasiHessianImproved(s) : BuildQuasiHessian(s));
      EXPECT_TRUE(SameBits(s.m_pGradient.Data(), g.data(), M)) << M << ", " << threads;
      EXPECT_TRUE(SameBits(s.m_pHessian.Data(), Q.data(), M * M)) << M << ", " << threads;
    }
  }
  SetEngineThreads(0);
}
INSTANTIATE_TEST_SUITE_P(Kernels, QuasiHessianPaths, ::testing::ValuesIn(kEveryVectorPath),
                         VectorPathName);

TEST(QuasiHessian, ImprovedWithoutTheInputWeightBlockEqualsThePlainBuilder) {
  CSharedState s;
  FillRandomNetwork(s, 25, 2, 4, 13);
  const CParamLayout plain = *ParamLayout(false, 4, 2, 1);
  const CParamLayout improved = *ParamLayout(true, 4, 2, 1);
  s.m_nParams = improved.count;
  ASSERT_TRUE(BuildQuasiHessianImproved(s));
  const std::vector<double> gImproved(s.m_pGradient.Data(), s.m_pGradient.Data() + improved.count);
  const std::vector<double> qImproved(s.m_pHessian.Data(),
                                      s.m_pHessian.Data() + s.m_pHessian.Size());
  s.m_nParams = plain.count;
  ASSERT_TRUE(BuildQuasiHessian(s));

  // Plain position i sits at i in the improved vector before the centers, after the block past it.
  const std::size_t skipped = improved.centers - plain.centers;
  auto at = [&](std::size_t i) { return i < plain.centers ? i : i + skipped; };
  const std::size_t M = plain.count;
  const std::size_t MI = improved.count;
  for (std::size_t i = 0; i < M; ++i) {
    EXPECT_EQ(s.m_pGradient[i], gImproved[at(i)]) << i;
    for (std::size_t k = 0; k < M; ++k) {
      ASSERT_EQ(s.m_pHessian[i * M + k], qImproved[at(i) * MI + at(k)]) << i << ", " << k;
    }
  }
}

TEST(QuasiHessian, NetworkWithoutUnitsAndOnePattern) {
  CSharedState s;
  AllocateNetwork(s, 1, 2, 0);
  s.m_pOutWeights[0] = 0.25;
  s.m_pTargets[0] = 1.0;
  s.m_nParams = 1;
  ASSERT_TRUE(BuildQuasiHessian(s));
  EXPECT_EQ(s.m_pGradient[0], -0.75);
  EXPECT_EQ(s.m_pHessian[0], 1.0);
  ASSERT_TRUE(BuildGradientImproved(s));
  EXPECT_EQ(s.m_pGradient[0], -0.75);
}

}  // namespace

}  // namespace quorvane
