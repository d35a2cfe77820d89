#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "BitCompare.h"
#include "ReferenceLU.h"
#include "VectorPaths.h"
#include "engine/kernels/LUInverse.h"
#include "engine/kernels/LUSolve.h"
#include "engine/kernels/ThreadPool.h"
#include "engine/training/TrainingStep.h"

namespace quorvane {

namespace {

// An n x n matrix of entries drawn evenly from [-1, 1) by a generator of this seed.
std::vector<double> RandomMatrix(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> a(n * n);
  for (double& value : a) value = uniform(random);
  return a;
}

// What an inverse array holds before a solve writes it.
constexpr double kFilled = -3.0;

struct CDecomposition {
  std::vector<double> factors;
  std::vector<std::size_t> perm;
};

CDecomposition Decompose(std::vector<double> a) {
  const std::size_t n = static_cast<std::size_t>(std::lround(std::sqrt(a.size())));
  CDecomposition result{std::move(a), std::vector<std::size_t>(n)};
  EXPECT_TRUE(LUdcmp(result.factors.data(), n, result.perm.data()));
  return result;
}

TEST(LUdcmp, IdentityNeedsNoPivotingAndKeepsItsValues) {
  const std::vector<double> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const CDecomposition lu = Decompose(identity);
  EXPECT_EQ(lu.perm, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_TRUE(SameBits(lu.factors.data(), identity.data(), 9));
}

TEST(LUdcmp, EqualScaledCandidatesKeepTheFirstRow) {
  const CDecomposition lu = Decompose({1, 0, 1, 1});
  EXPECT_EQ(lu.perm, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(lu.factors, (std::vector<double>{1, 0, 1, 1}));
}

TEST(LUdcmp, PivotIsChosenOnRowScaledMagnitudes) {
  // Unscaled, row 0 would win column 0 (2 > 1); scaled it offers 2/100 against row 1's 1/1.
  const CDecomposition lu = Decompose({2, 100, 1, 1});
  EXPECT_EQ(lu.perm, (std::vector<std::size_t>{1, 1}));
  EXPECT_EQ(lu.factors, (std::vector<double>{1, 1, 2, 98}));
}

TEST(LUdcmp, ZeroPivotBecomesTinyWithoutError) {
  const CDecomposition lu = Decompose({1, 1, 1, 1});
  EXPECT_EQ(lu.perm, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(lu.factors, (std::vector<double>{1, 1, 1, 1e-40}));
}

class SingularRow : public ::testing::TestWithParam<double> {};

TEST_P(SingularRow, RaisesBeforeAnyElimination) {
  const double blank = GetParam();
  std::vector<double> a = {4, 1, 2, blank, blank, blank, 1, 3, 5};
  const std::vector<double> before = a;
  std::vector<std::size_t> perm(3);
  try {
    LUdcmp(a.data(), 3, perm.data());
    FAIL() << "no error raised";
  } catch (const CSingularMatrixError& error) {
    EXPECT_STREQ(error.what(), "Singular matrix in LUdcmp");
  }
  EXPECT_TRUE(SameBits(a.data(), before.data(), a.size()));
}

// A NaN is never greater than the running maximum, so a row of NaNs counts as zero.
INSTANTIATE_TEST_SUITE_P(ZeroOrNaN, SingularRow,
                         ::testing::Values(0.0, -0.0, std::numeric_limits<double>::quiet_NaN()));

TEST(LUSolve, SolvesWithThePermutedFactors) {
  const std::vector<double> a = {2, 100, 1, 1};
  const CDecomposition lu = Decompose(a);
  const double b[] = {104, 3};
  double x[2];
  LUSolve(lu.factors.data(), 2, lu.perm.data(), b, x);
  EXPECT_NEAR(x[0], 2.0, 1e-13);
  EXPECT_NEAR(x[1], 1.0, 1e-13);
  EXPECT_EQ(b[0], 104.0);
  EXPECT_EQ(b[1], 3.0);
}

TEST(LUSolve, ColumnsOfTheInverseMatchTheReferenceBitForBit) {
  const std::size_t n = 9;
  std::vector<double> a = RandomMatrix(n, 4);
  a[0] = 0.0;  // forces a swap in the first column
  std::vector<std::size_t> expectedPerm;
  const std::vector<double> expected = ReferenceInverse(a, n, expectedPerm);

  const CDecomposition lu = Decompose(a);
  EXPECT_EQ(lu.perm, expectedPerm);
  std::vector<double> b(n, 0.0), x(n);
  for (std::size_t k = 0; k < n; ++k) {
    b[k] = 1.0;
    LUSolve(lu.factors.data(), n, lu.perm.data(), b.data(), x.data());
    b[k] = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(x[i], expected[i * n + k]) << "row " << i << ", column " << k;
    }
  }
}

// Factors of any content: LUInverse must give, column by column, the bits of LUSolve on the unit
// vectors. An infinite factor left of where a column starts would turn its leading zeros into
// NaN if the shared passes over the rows ignored each column's own start.
TEST(LUInverse, EveryColumnHasTheBitsOfLUSolve) {
  const std::size_t n = 75;  // two groups of columns and a remainder
  std::mt19937 random(9);
  std::uniform_real_distribution<double> uniform(0.5, 2.0);
  std::vector<double> factors(n * n);
  for (double& value : factors) value = uniform(random);
  factors[5 * n + 0] = std::numeric_limits<double>::infinity();
  factors[12 * n + 9] = -std::numeric_limits<double>::infinity();
  factors[70 * n + 66] = std::numeric_limits<double>::infinity();
  std::vector<std::size_t> perm(n);
  for (std::size_t k = 0; k < n; ++k) perm[k] = k + (k % 3 == 0 && k + 2 < n ? 2 : 0);

  for (unsigned threads : {1u, 3u}) {
    SetEngineThreads(threads);
    std::vector<double> inverse(n * n);
    ASSERT_TRUE(LUInverse(factors.data(), n, perm.data(), inverse.data()));
    std::vector<double> b(n, 0.0), x(n);
    for (std::size_t k = 0; k < n; ++k) {
      b[k] = 1.0;
      LUSolve(factors.data(), n, perm.data(), b.data(), x.data());
      b[k] = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_TRUE(SameBits(&inverse[i * n + k], &x[i], 1))
            << "row " << i << ", column " << k << ", " << threads << " threads";
      }
    }
  }
  SetEngineThreads(0);
}

// Several panels of pivot columns, row swaps throughout, and a zero pivot in a later panel: the
// blocked decomposition and the shared-out columns of the inverse give the plain elimination's
// bits (bitwise) on any number of threads.
// Each vector path of the tile kernels and of the inverse's column solves, likewise.
// Threads share a panel's rows, so equal largest candidates far apart must still give the
// first of them the pivot, as the search from the top does.
using LUInversePaths = VectorPaths;
TEST_P(LUInversePaths, BlockedDecompositionAndInverseMatchTheReferenceOnAnyThreadCount) {
  // Large enough that the updates, the panels and the inverse are shared out.
  const std::size_t n = 400;
  std::vector<double> randomMatrix = RandomMatrix(n, 12);
  // Rows 99 and 100 equal: once the first is eliminated the second leaves a zero pivot.
  std::vector<double> zeroPivot = randomMatrix;
  std::copy_n(zeroPivot.begin() + 99 * n, n, zeroPivot.begin() + 100 * n);
  // Only rows 40 and 300 have a first entry, both the largest of their rows: a tie in the
  // first column. Row 350 is twice row 150, so the two stay tied in every column until one
  // of them is taken.
  std::vector<double> farTies = randomMatrix;
  for (std::size_t i = 0; i < n; ++i) farTies[i * n] = 0.0;
  farTies[40 * n] = 1.0;
  farTies[300 * n] = -1.0;
  for (std::size_t j = 0; j < n; ++j) farTies[350 * n + j] = 2.0 * farTies[150 * n + j];
  for (const std::vector<double>* a : {&zeroPivot, &farTies}) {
    std::vector<std::size_t> expectedPerm;
    const std::vector<double> expected = ReferenceInverse(*a, n, expectedPerm);
    for (unsigned threads : {1u, 2u, 5u, 16u}) {
      SetEngineThreads(threads);
      std::vector<double> factors = *a;
      std::vector<std::size_t> perm(n);
      ASSERT_TRUE(LUdcmp(factors.data(), n, perm.data()));
      EXPECT_EQ(perm, expectedPerm) << threads << " threads";
      std::vector<double> inverse(n * n);
      ASSERT_TRUE(LUInverse(factors.data(), n, perm.data(), inverse.data()));
      EXPECT_TRUE(SameBits(inverse.data(), expected.data(), n * n)) << threads << " threads";
    }
  }
  SetEngineThreads(0);
}

INSTANTIATE_TEST_SUITE_P(Kernels, LUInversePaths, ::testing::ValuesIn(kEveryVectorPath),
                         VectorPathName);

// On one thread, large orders go in wider blocks of columns: an edge block narrower than its
// register rows, rows past the last whole tile, and two equal rows, so a zero pivot late: the
// plain elimination's bits on every vector path.
TEST(LUdcmp, WideBlocksOnOneThreadMatchThePlainElimination) {
  const std::size_t n = 553;
  std::vector<double> a = RandomMatrix(n, 7);
  std::copy_n(a.begin() + 299 * n, n, a.begin() + 300 * n);
  std::vector<double> expected = a;
  std::vector<std::size_t> expectedPerm;
  ReferenceDecomposition(expected, n, expectedPerm);
  const VectorPath before = ActiveVectorPath();
  SetEngineThreads(1);
  for (const VectorPath path : kEveryVectorPath) {
    if (!VectorPathSupported(path)) continue;
    SetVectorPath(path);
    std::vector<double> factors = a;
    std::vector<std::size_t> perm(n);
    ASSERT_TRUE(LUdcmp(factors.data(), n, perm.data()));
    EXPECT_EQ(perm, expectedPerm);
    EXPECT_TRUE(SameBits(factors.data(), expected.data(), n * n));
  }
  SetEngineThreads(0);
  SetVectorPath(before);
}

// The kinds of matrix the column solves meet: pivoting that scatters the columns' starts far
// from their own index (and so the leading zeros of each permuted unit vector), none at all, and
// a zero pivot that becomes 1e-40.
enum class MatrixKind { kRandom, kDiagonallyDominant, kZeroPivot, kReversedRows };

struct CInverseCase {
  const char* name;
  std::size_t n;
  MatrixKind kind;
};

std::vector<double> CaseMatrix(const CInverseCase& c) {
  const std::size_t n = c.n;
  std::vector<double> a =
      RandomMatrix(n, static_cast<unsigned>(n * 7 + static_cast<unsigned>(c.kind)));
  switch (c.kind) {
    case MatrixKind::kRandom:
      break;
    case MatrixKind::kDiagonallyDominant:
      for (std::size_t i = 0; i < n; ++i) a[i * n + i] += double(n);
      break;
    case MatrixKind::kZeroPivot:
      // Once row n/2 - 1 is eliminated the equal row n/2 leaves a zero pivot.
      if (n >= 2) std::copy_n(a.begin() + (n / 2 - 1) * n, n, a.begin() + (n / 2) * n);
      break;
    case MatrixKind::kReversedRows:
      // Row i is dominated by column n-1-i: the pivots reverse the rows, so the last columns
      // start first and a group's columns start far apart.
      for (std::size_t i = 0; i < n; ++i) a[i * n + (n - 1 - i)] += double(n);
      break;
  }
  return a;
}

void PrintTo(const CInverseCase& c, std::ostream* os) { *os << c.name; }

class LUInverseCases : public ::testing::TestWithParam<CInverseCase> {};

// Sizes around the edges of the four-row tiles and the 32-column groups, and large enough to be
// shared: the factors, the permutation and every element of the inverse (also solved in column
// ranges) have the reference's bits on every vector path and thread count.
TEST_P(LUInverseCases, MatchTheReferenceBitForBit) {
  const CInverseCase& c = GetParam();
  const std::size_t n = c.n;
  const std::vector<double> a = CaseMatrix(c);
  std::vector<std::size_t> expectedPerm;
  const std::vector<double> expected = ReferenceInverse(a, n, expectedPerm);
  const VectorPath before = ActiveVectorPath();
  for (const VectorPath path : kEveryVectorPath) {
    if (!VectorPathSupported(path)) continue;
    SetVectorPath(path);
    for (unsigned threads : {1u, 2u, 3u, 16u}) {
      SetEngineThreads(threads);
      std::vector<double> factors = a;
      std::vector<std::size_t> perm(n);
      ASSERT_TRUE(LUdcmp(factors.data(), n, perm.data()));
      ASSERT_EQ(perm, expectedPerm) << threads << " threads";
      std::vector<double> inverse(n * n, kFilled);
      ASSERT_TRUE(LUInverse(factors.data(), n, perm.data(), inverse.data()));
      EXPECT_TRUE(SameBits(inverse.data(), expected.data(), n * n)) << threads << " threads";
      // Two ranges that split every group of starts, written into one array.
      std::vector<double> halves(n * n, kFilled);
      ASSERT_TRUE(
          LUInverseColumns(factors.data(), n, perm.data(), 0, n / 3, halves.data(), nullptr));
      ASSERT_TRUE(
          LUInverseColumns(factors.data(), n, perm.data(), n / 3, n, halves.data(), nullptr));
      EXPECT_TRUE(SameBits(halves.data(), expected.data(), n * n)) << threads << " threads";
    }
  }
  SetEngineThreads(0);
  SetVectorPath(before);
}

const CInverseCase kInverseCases[] = {
    {"One", 1, MatrixKind::kRandom},
    {"Two", 2, MatrixKind::kZeroPivot},
    {"Three", 3, MatrixKind::kReversedRows},
    {"Five", 5, MatrixKind::kRandom},
    {"TileMinusOne", 31, MatrixKind::kReversedRows},
    {"OneGroup", 32, MatrixKind::kRandom},
    {"GroupPlusOne", 33, MatrixKind::kZeroPivot},
    {"TwoGroupsMinusOne", 63, MatrixKind::kDiagonallyDominant},
    {"TwoGroupsPlusOne", 65, MatrixKind::kReversedRows},
    {"OddRandom", 97, MatrixKind::kRandom},
    {"SharedRandom", 161, MatrixKind::kRandom},
    {"SharedZeroPivot", 190, MatrixKind::kZeroPivot},
    {"SharedReversed", 203, MatrixKind::kReversedRows},
    {"SharedDominant", 258, MatrixKind::kDiagonallyDominant},
};

INSTANTIATE_TEST_SUITE_P(Sizes, LUInverseCases, ::testing::ValuesIn(kInverseCases),
                         [](const ::testing::TestParamInfo<CInverseCase>& info) {
                           return std::string(info.param.name);
                         });

constexpr double kUntouched = 7.0;

// Ranges of columns solved apart, as the processes of a distributed solve do: each range has
// the whole inverse's bits and leaves the other columns untouched.
TEST(LUInverse, ColumnRangesHaveTheWholeInversesBits) {
  const std::size_t n = 157;
  std::vector<double> factors = RandomMatrix(n, 5);
  std::vector<std::size_t> perm(n);
  ASSERT_TRUE(LUdcmp(factors.data(), n, perm.data()));
  std::vector<double> whole(n * n);
  ASSERT_TRUE(LUInverse(factors.data(), n, perm.data(), whole.data()));
  const std::size_t ranges[][2] = {{0, 32}, {5, 77}, {100, 157}, {150, 400}, {60, 60}, {156, 157}};
  for (const auto& range : ranges) {
    std::vector<double> part(n * n, kUntouched);
    ASSERT_TRUE(
        LUInverseColumns(factors.data(), n, perm.data(), range[0], range[1], part.data(), nullptr));
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t k = 0; k < n; ++k) {
        const bool inside = k >= range[0] && k < range[1];
        ASSERT_TRUE(SameBits(&part[i * n + k], inside ? &whole[i * n + k] : &kUntouched, 1))
            << range[0] << "-" << range[1] << ": " << i << ", " << k;
      }
    }
  }
}

TEST(LUInverse, DecompositionAndInverseThrowWhenCancelled) {
  const std::size_t n = 100;
  std::vector<double> a(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) a[i * n + i] = 2.0;
  std::vector<std::size_t> perm(n);
  std::vector<double> inverse(n * n);
  const std::atomic<std::uint8_t> cancel{1};
  EXPECT_THROW(LUdcmp(a.data(), n, perm.data(), &cancel), CTrainingCancelled);
  for (std::size_t k = 0; k < n; ++k) perm[k] = k;
  EXPECT_THROW(LUInverse(a.data(), n, perm.data(), inverse.data(), &cancel), CTrainingCancelled);
}

}  // namespace

}  // namespace quorvane
