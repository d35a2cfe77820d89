// The front ends' checkpoint file (session/CheckpointFile.h): the runs of a fit of several
// networks, with the steps a singular matrix ended, read back to the same values and bits; a
// count of runs or of step ends that the bytes cannot hold is refused as damaged.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "session/CheckpointFile.h"

namespace quorvane {

namespace {

CStepEnd End(std::uint32_t index, bool dropped, double error) {
  CStepEnd end;
  end.index = index;
  end.iterations = dropped ? 0 : 7;
  end.error = error;
  end.validationError = dropped ? std::nullopt : std::optional<double>(0.25);
  end.dropped = dropped;
  end.stalled = !dropped;
  return end;
}

CCheckpoint NetworkRun(std::uint32_t seed, std::size_t ends) {
  CCheckpoint run{
      "quorvane 1.0 (Python)", {{"network", std::to_string(seed)}, {"X", "bytes"}}, seed, {}};
  for (std::size_t i = 0; i < ends; ++i)
    run.snapshot.singularEnds.push_back(End(static_cast<std::uint32_t>(i), i % 2 == 0, 0.1 * i));
  run.snapshot.lastEnd = End(9, false, std::numeric_limits<double>::quiet_NaN());
  run.snapshot.run.errors = {0.5, -0.0, 1e-300};
  run.snapshot.run.inWeights = std::vector<double>{1.0, 2.0};
  return run;
}

}  // namespace

TEST(CheckpointFile, TheRunsOfSeveralNetworksReadBackWithTheirSingularEnds) {
  const std::vector<CCheckpoint> written = {NetworkRun(4, 3), NetworkRun(5, 0), NetworkRun(6, 1)};
  std::vector<CCheckpoint> read;
  ASSERT_FALSE(DecodeCheckpoints(EncodeCheckpoints(written), read).has_value());
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t r = 0; r < read.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(read[r].version, written[r].version);
    EXPECT_EQ(read[r].settings, written[r].settings);
    EXPECT_EQ(read[r].seed, written[r].seed);
    const auto& ends = read[r].snapshot.singularEnds;
    ASSERT_EQ(ends.size(), written[r].snapshot.singularEnds.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const CStepEnd& want = written[r].snapshot.singularEnds[i];
      EXPECT_EQ(ends[i].index, want.index);
      EXPECT_EQ(ends[i].iterations, want.iterations);
      EXPECT_EQ(ends[i].error, want.error);
      EXPECT_EQ(ends[i].validationError, want.validationError);
      EXPECT_EQ(ends[i].dropped, want.dropped);
      EXPECT_EQ(ends[i].stalled, want.stalled);
    }
    ASSERT_TRUE(read[r].snapshot.lastEnd.has_value());
    EXPECT_TRUE(std::isnan(read[r].snapshot.lastEnd->error));
    EXPECT_EQ(read[r].snapshot.run.errors.size(), 3u);
    EXPECT_TRUE(std::signbit(read[r].snapshot.run.errors[1]));
    EXPECT_EQ(read[r].snapshot.run.errors[2], 1e-300);
    EXPECT_EQ(read[r].snapshot.run.inWeights, written[r].snapshot.run.inWeights);
    EXPECT_FALSE(read[r].snapshot.run.outWeights.has_value());
  }
  std::vector<CCheckpoint> none;
  ASSERT_FALSE(DecodeCheckpoints(EncodeCheckpoints({}), none).has_value());
  EXPECT_TRUE(none.empty());
}

// A count the payload cannot hold is met before any list is sized by it: the file is damaged,
// however its checksum was made.
TEST(CheckpointFile, ACountLargerThanTheBytesIsDamaged) {
  // Payload: a count of runs of 2^32 - 1 and nothing after it, under a matching checksum.
  const std::string payload("\xff\xff\xff\xff", 4);
  std::string file("QRVNCKPT", 8);
  const auto little = [&file](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  little(kCheckpointFormat, 4);
  little(payload.size(), 8);
  file += payload;
  little(CheckpointHash(payload), 8);
  std::vector<CCheckpoint> read;
  EXPECT_EQ(DecodeCheckpoints(file, read), CheckpointRefusal::Damaged);
  EXPECT_TRUE(read.empty());
}

}  // namespace quorvane
