// The messages of an MPI run as the other end reads them: a reader never reads past the bytes it
// was given, however its counts claim, and a share of Q goes back exactly where it came from.

#include <gtest/gtest.h>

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

TEST(UpperElements, AShareGoesBackWhereItCameFrom) {
  const std::size_t M = 13;
  std::vector<double> Q(M * M);
  for (std::size_t i = 0; i < M * M; ++i) Q[i] = double(i);
  const struct { std::size_t first, last; } shares[] = {{0, 8}, {8, 13}, {8, 8}, {0, 13}};
  for (const auto& share : shares) {
    SCOPED_TRACE(::testing::Message() << share.first << " to " << share.last);
    const std::vector<double> values = UpperElements(Q.data(), M, share.first, share.last);
    std::vector<double> back(M * M, -1.0);
    ASSERT_TRUE(PutUpperElements(values, M, share.first, share.last, back.data()));
    for (std::size_t i = 0; i < M; ++i) {
      for (std::size_t k = 0; k < M; ++k) {
        const bool inShare = k >= share.first && k < share.last && i <= k;
        EXPECT_EQ(back[i * M + k], inShare ? Q[i * M + k] : -1.0) << i << ", " << k;
      }
    }
    // One value too many or too few is refused before anything is written.
    std::vector<double> longer = values;
    longer.push_back(0.0);
    EXPECT_FALSE(PutUpperElements(longer, M, share.first, share.last, back.data()));
    if (!values.empty()) {
      EXPECT_FALSE(PutUpperElements(std::span<const double>(values.data(), values.size() - 1), M,
                                    share.first, share.last, back.data()));
    }
  }
}

}  // namespace

}  // namespace quorvane
