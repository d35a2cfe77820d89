// The verification writer on its own: both files receive the same lines in order also when the
// output spans many write blocks, and opening never creates a missing file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "results/Verification.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(VerificationWriter, ManyLinesReachBothFilesInOrderAfterWhatTheyHeld) {
  CTempFolder folder;
  const std::string stamped = folder.Write("s.txt", "");
  const std::string latest = folder.Write("output.txt", "");
  COutputFiles files;
  ASSERT_EQ(files.Open(stamped, latest), COutputFiles::Opened::Both);
  const std::size_t count = 20000;  // about a megabyte: many write blocks
  auto pattern = [](std::size_t i, double* x) {
    x[0] = static_cast<double>(i);
    x[1] = -0.5;
    return 1.0;
  };
  auto output = [](const double* x) { return x[0] / 4.0; };
  ASSERT_TRUE(WriteVerification(files, 2, count, pattern, output));
  files.Close();

  std::string expected;
  double x[2];
  for (std::size_t i = 0; i < count; ++i) {
    const double t = pattern(i, x);
    expected += OutputLine(x, 2, t, output(x));
  }
  EXPECT_EQ(OutputLine(x, 2, 1.0, 4999.75),
            "19999.000000\t-0.500000\t1.000000\t4999.750000\t-4998.750000\t\r\n");
  EXPECT_EQ(ReadAll(stamped), expected);
  EXPECT_EQ(ReadAll(latest), expected);
}

TEST(VerificationWriter, OpeningNeverCreatesAFile) {
  CTempFolder folder;
  const std::string present = folder.Write("present.txt", "");
  const std::string missing = folder.Path() + "/missing.txt";
  COutputFiles files;
  EXPECT_EQ(files.Open(missing, present), COutputFiles::Opened::StampedFailed);
  EXPECT_EQ(files.Open(present, missing), COutputFiles::Opened::LatestFailed);
  EXPECT_FALSE(files.Append("x")) << "nothing is open after a failed Open";
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(ReadAll(present), "");
}

}  // namespace

}  // namespace quorvane
