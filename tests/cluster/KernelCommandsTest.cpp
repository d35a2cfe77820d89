// The messages of an MPI run as the other end reads them: a reader never reads past the bytes it
// was given, however its counts claim, and the ranks' pieces of Q and the gradient cover each
// place once and go back exactly where they came from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "cluster/KernelCommands.h"
#include "cluster/WireFormat.h"

namespace quorvane {

namespace {

TEST(WireReader, RefusesWhatTheBytesDoNotHold) {
  CWireWriter whole;
  whole.Put<std::uint32_t>(7);
  const std::vector<double> values = {1.5, -2.0, 3.25};
  whole.PutArray(std::span<const double>(values));
  const CBytes bytes = whole.Bytes();

  CWireReader reader(bytes);
  std::uint32_t kind = 0;
  std::vector<double> read;
  ASSERT_TRUE(reader.Get(kind) && reader.GetArray(read));
  EXPECT_EQ(kind, 7u);
  EXPECT_EQ(read, values);
  EXPECT_TRUE(reader.Rest().empty());

  // Cut anywhere, the message is refused and nothing is read past its end.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    CWireReader cut(std::span<const unsigned char>(bytes.data(), size));
    std::vector<double> partial;
    EXPECT_FALSE(cut.Get(kind) && cut.GetArray(partial));
    EXPECT_FALSE(cut.Ok());
  }
  // A count whose bytes would overflow the size arithmetic.
  CWireWriter huge;
  huge.Put(std::numeric_limits<std::uint64_t>::max() / sizeof(double) + 1);  // 2^64 bytes
  huge.Put(1.0);
  CWireReader claimed(huge.Bytes());
  EXPECT_FALSE(claimed.GetArray(read));
}

// Followed from rank 0, the relays reach every rank once, from the rank it takes commands from,
// within ceil(log2 K) links, rank 0 sending ceil(log2 K) copies.
TEST(CommandTree, ReachesEveryRankOnceWithinLog2KLinks) {
  for (int ranks = 1; ranks <= 70; ++ranks) {
    SCOPED_TRACE(ranks);
    int links = 0;
    while ((1 << links) < ranks) ++links;
    std::vector<int> reached(ranks, 0), depth(ranks, 0);
    std::vector<int> due = {0};
    while (!due.empty()) {
      const int rank = due.back();
      due.pop_back();
      for (const int relay : CommandRelays(rank, ranks)) {
        ASSERT_GT(relay, 0);
        ASSERT_LT(relay, ranks);
        EXPECT_EQ(CommandSource(relay), rank);
        ++reached[relay];
        depth[relay] = depth[rank] + 1;
        due.push_back(relay);
      }
    }
    for (int rank = 1; rank < ranks; ++rank) {
      EXPECT_EQ(reached[rank], 1) << rank;
      EXPECT_LE(depth[rank], links) << rank;
    }
    EXPECT_EQ(CommandRelays(0, ranks).size(), std::size_t(links));
  }
}

// The units whose activations a rank's pieces need: each position's, the bias taking unit 0.
std::size_t UnitsOf(const CBuildShape& shape, const CCompactBuild& build) {
  const std::size_t H = shape.units, N = shape.inputs;
  std::vector<bool> needed(H, false);
  for (const CPositionRange& range : build.ranges) {
    for (std::size_t q = range.first; q < range.last; ++q) {
      const std::size_t in = 2 * H + 1, centers = shape.withInWeights ? in + H * N : in;
      needed[q == 0   ? 0
             : q <= H ? q - 1
             : q < in ? q - H - 1
                      : (q - (q < centers ? in : centers)) / N] = true;
    }
  }
  return std::size_t(std::count(needed.begin(), needed.end(), true));
}

// Each rank forms only the positions of its pieces' rows and columns, and the activations of
// their units: on many ranks a small part of M and H, and no rank with much more work than the
// others.
TEST(PieceValues, ManyRanksEachFormAFewColumnsOfAFewUnits) {
  const struct {
    CBuildShape shape;
    int ranks;
    double positions;  // of M, for the rank that forms the most
    double units;      // of H, for the rank that needs the most
  } cases[] = {{{401, 100, 2, false}, 16, 0.55, 0.9},
               {{1601, 400, 2, false}, 16, 0.6, 0.65},
               {{1601, 400, 2, false}, 64, 0.3, 0.42},
               {{2401, 400, 2, true}, 64, 0.32, 0.45},
               {{3201, 800, 2, false}, 256, 0.18, 0.24}};
  for (const auto& c : cases) {
    const std::size_t M = c.shape.params;
    SCOPED_TRACE(::testing::Message() << "M = " << M << ", " << c.ranks << " ranks");
    std::size_t positions = 0, units = 0;
    double total = 0, largest = 0;
    for (int rank = 0; rank < c.ranks; ++rank) {
      const std::vector<CQuasiHessianPiece> pieces = PiecesOfRank(c.shape, rank, c.ranks);
      ASSERT_FALSE(pieces.empty());
      const CCompactBuild build = CompactBuildOf(pieces, M);
      positions = std::max(positions, build.params);
      units = std::max(units, UnitsOf(c.shape, build));
      const double work = PiecesWork(c.shape, pieces);
      total += work;
      largest = std::max(largest, work);
    }
    EXPECT_LE(double(positions), c.positions * double(M));
    EXPECT_LE(double(units), c.units * c.shape.units);
    EXPECT_LE(largest, 1.05 * total / c.ranks);
  }
}

TEST(PieceValues, TheRanksPiecesCoverQAndTheGradientOnceAndGoBackWhereTheyCameFrom) {
  // Without and with the input weights' block.
  for (const CBuildShape& shape : {CBuildShape{13, 3, 2, false}, CBuildShape{121, 20, 2, true},
                                   CBuildShape{401, 100, 2, false}}) {
    const std::size_t M = shape.params;
    for (const int ranks : {1, 2, 3, 7}) {
      SCOPED_TRACE(::testing::Message() << "M = " << M << ", " << ranks << " ranks");
      std::vector<double> Q(M * M), g(M);
      for (std::size_t i = 0; i < M * M; ++i) Q[i] = double(i) + 0.5;
      for (std::size_t i = 0; i < M; ++i) g[i] = -double(i);
      std::vector<double> back(M * M, -1.0), gradient(M, -1.0);
      // How often each place of Q and g is written, over all ranks.
      std::vector<int> writesQ(M * M, 0), writesG(M, 0);
      for (int rank = 0; rank < ranks; ++rank) {
        const std::vector<CQuasiHessianPiece> pieces = PiecesOfRank(shape, rank, ranks);
        const std::vector<double> share = PieceValues(pieces, M, Q.data(), g.data());
        // Built on only its positions, a share has the same values in the same order.
        if (!pieces.empty()) {
          const CCompactBuild compact = CompactBuildOf(pieces, M);
          EXPECT_EQ(PieceValueCount(compact.pieces, compact.params), share.size());
        }
        ASSERT_TRUE(PutPieceValues(share, pieces, M, back.data(), gradient.data()));
        std::vector<double> markQ(M * M, 0.0), markG(M, 0.0);
        ASSERT_TRUE(PutPieceValues(std::vector<double>(share.size(), 1.0), pieces, M, markQ.data(),
                                   markG.data()));
        for (std::size_t i = 0; i < M * M; ++i) writesQ[i] += markQ[i] == 1.0;
        for (std::size_t i = 0; i < M; ++i) writesG[i] += markG[i] == 1.0;
        // One value too many or too few is refused before anything is written.
        std::vector<double> longer = share;
        longer.push_back(0.0);
        EXPECT_FALSE(PutPieceValues(longer, pieces, M, markQ.data(), markG.data()));
      }
      for (std::size_t i = 0; i < M; ++i) {
        for (std::size_t k = i; k < M; ++k) {
          ASSERT_EQ(writesQ[i * M + k], 1) << i << ", " << k;
          ASSERT_EQ(back[i * M + k], Q[i * M + k]) << i << ", " << k;
        }
      }
      EXPECT_EQ(writesG, std::vector<int>(M, 1));
      EXPECT_EQ(gradient, g);
    }
  }
}

}  // namespace

}  // namespace quorvane
