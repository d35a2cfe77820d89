/*
 * Checks the text block that AppendResultBlock adds to an existing results file. The fixture fills
 * the shared state with a small network and creates an empty file; the tests append to it, read
 * the bytes back, and compare them along with the returned outcome and the collected error
 * messages. The file has to exist before the call, because appending doesn't create it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "results/ResultBlock.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

// Binary mode keeps the CR LF pairs as stored. A file that can't be opened reads as an empty
// string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A failed ASSERT returns from this helper only, not from the test that called it.
void Set(COwnedArray& array, std::vector<double> values) {
  ASSERT_TRUE(array.Allocate(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) array[i] = values[i];
}

// N = 2, H = 1: one unit, its weights, a center and a width, before and after training.
class ResultBlockTest : public ::testing::Test {
 protected:
  // With two inputs and one unit there are 2 input weights, 2 center coordinates and 1 width. The
  // output weights number one more than the units, so 2 here. Some trained values have more than
  // six decimals, to show the rounding: 0.0000004 is written as 0.000000.
  void SetUp() override {
    s.m_nInputs = 2;
    Set(s.m_pInWeightsInit, {1, 1});
    Set(s.m_pOutWeightsInit, {0.5, -0.5});
    Set(s.m_pCentersInit, {0.25, 0.75});
    Set(s.m_pWidthsInit, {1});
    Set(s.m_pInWeights, {1, 1});
    Set(s.m_pOutWeights, {0.125, 1234567.25});
    Set(s.m_pCenters, {-0.3333333, 2});
    Set(s.m_pWidths, {0.0000004});
    path = folder.Write("r.txt", "");
  }
  ErrorReporter Report() {
    return [this](const std::string& text) { reported.push_back(text); };
  }

  CSharedState s;
  CTempFolder folder;
  std::string path;
  std::vector<std::string> reported;
};

// Blocks with and without initial conditions share this section, so it is spelled out once.
const std::string kTrained =
    "Training Results\r\n"
    "Input weights:\r\n1.000000 1.000000\r\n"
    "Output weights:\r\n0.125000 1234567.250000\r\n"
    "Centers:\r\n-0.333333 2.000000\r\n"
    "Width:\r\n0.000000\r\n";

// The flag decides whether the initial conditions come before the trained values. Both blocks go
// to one file, so the second also shows that appending keeps the first. The error is written with
// ten decimals, 0.00123456789012 as 0.0012345679, while the weights get six.
TEST_F(ResultBlockTest, BothKindsOfBlockByteForByte) {
  AppendResultBlock(s, path, 1, 37, 0.00123456789012, true, Report());
  AppendResultBlock(s, path, 1, 5, 2.5, false, Report());
  // Parentheses are needed: braces would build two-character strings from the number and the
  // slash.
  const std::string slashes49(49, '/'), slashes27(27, '/');
  const std::string expected =
      slashes49 + "\r\n" + "total iterations: 37, average sum square error: 0.0012345679\r\n" +
      "number of RBF units: 1\r\n" + slashes27 + "\r\n" + "Initial Conditions\r\n" +
      "Input weights:\r\n1.000000 1.000000\r\n" + "Output weights:\r\n0.500000 -0.500000\r\n" +
      "Centers:\r\n0.250000 0.750000\r\n" + "Width:\r\n1.000000\r\n" + slashes27 + "\r\n" +
      kTrained + slashes49 + "\r\n\r\n\r\n" + slashes49 + "\r\n" +
      "total iterations: 5, average sum square error: 2.5000000000\r\n" +
      "number of RBF units: 1\r\n" + slashes27 + "\r\n" + kTrained + slashes49 + "\r\n\r\n\r\n";
  EXPECT_EQ(Read(path), expected);
  EXPECT_TRUE(reported.empty());
}

// The other arrays keep their values from SetUp, so the empty lines follow from the unit count of
// 0, not from empty arrays. One output weight is still written, since there is one more than the
// units.
TEST_F(ResultBlockTest, ANetworkWithoutUnitsHasEmptyValueLines) {
  Set(s.m_pOutWeights, {0.75});
  AppendResultBlock(s, path, 0, 0, 0.0, false, Report());
  const std::string text = Read(path);
  EXPECT_NE(text.find("Input weights:\r\n\r\nOutput weights:\r\n0.750000\r\nCenters:\r\n\r\n"
                      "Width:\r\n\r\n"),
            std::string::npos)
      << text;
}

TEST_F(ResultBlockTest, AMissingFileIsReportedAndNotCreated) {
  std::filesystem::remove(path);
  EXPECT_EQ(AppendResultBlock(s, path, 1, 1, 1.0, true, Report()), BlockWrite::NotOpened)
      << "the run goes on and tries again";
  EXPECT_EQ(reported, std::vector<std::string>{"Open Result File Failed!"});
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A full disk at the first byte (/dev/full) or midway through the block (a file size limit a
// little above the first block): the block is written whole or not at all, and the failure is
// reported once with the file and the system's reason.
TEST_F(ResultBlockTest, AFailedWriteLeavesTheBlocksBeforeAndNamesTheFileAndTheReason) {
  // The size of this block sets the limit below. The next block starts with 51 bytes of slashes
  // and line end and a 61-byte totals line, so 100 more bytes run out inside that second line.
  ASSERT_EQ(AppendResultBlock(s, path, 1, 1, 0.5, true, Report()), BlockWrite::Written);
  const std::string firstBlock = Read(path);
  const struct {
    const char* name;
    std::string path;
    rlim_t limit;  // 0: none
    const char* reason;
  } cases[] = {
      {"a full device", folder.Path() + "/full.txt", 0, "No space left on device"},
      {"full midway", path, firstBlock.size() + 100, "File too large"},
  };
  // The device opens normally and refuses the bytes written to it, so this case reaches Failed
  // rather than NotOpened.
  std::filesystem::create_symlink("/dev/full", cases[0].path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reported.clear();
    BlockWrite written = BlockWrite::Written;
    {
      // The limit object lives only in this inner scope, so it is destroyed before the checks read
      // the file.
      std::optional<CFileSizeLimit> limit;
      if (c.limit) {
        limit.emplace(c.limit);
        ASSERT_TRUE(limit->Set());
      }
      written = AppendResultBlock(s, c.path, 1, 2, 0.25, true, Report());
    }
    EXPECT_EQ(written, BlockWrite::Failed);
    EXPECT_EQ(reported, std::vector<std::string>{"Writing the results file failed: " + c.path +
                                                 ": " + c.reason});
    // In the midway case this proves that the part already written was taken back; in the device
    // case the file was not the target.
    EXPECT_EQ(Read(path), firstBlock) << "nothing of the second block stays";
  }
}

}  // namespace

}  // namespace quorvane
