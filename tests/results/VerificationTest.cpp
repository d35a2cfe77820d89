// The verification writer on its own: both files receive the same lines in order also when the
// output spans many write blocks; "output.txt" changes only when the draft replaces it whole;
// a failed write leaves both files at whole lines; and opening never creates a missing file.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "results/Verification.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Pattern i of two inputs, and the network's output for it.
double Pattern(std::size_t i, double* x) {
  x[0] = static_cast<double>(i);
  x[1] = -0.5;
  return 1.0;
}
double Output(const double* x) { return x[0] / 4.0; }

std::string ExpectedLines(std::size_t count) {
  std::string expected;
  double x[2];
  for (std::size_t i = 0; i < count; ++i) {
    const double t = Pattern(i, x);
    expected += OutputLine(x, 2, t, Output(x));
  }
  return expected;
}

class VerificationWriter : public ::testing::Test {
 protected:
  // A fresh empty stamped file and draft, as CreateOutputFiles leaves them.
  COutputPaths Paths() const {
    for (const char* name : {"s.txt", ".output.txt.s"})
      std::filesystem::remove(folder.Path() + "/" + name);
    return {folder.Write("s.txt", ""), folder.Path() + "/output.txt",
            folder.Write(".output.txt.s", "")};
  }

  CTempFolder folder;
};

TEST_F(VerificationWriter, ManyLinesReachBothFilesInOrder) {
  const COutputPaths paths = Paths();
  COutputFiles files(paths);
  ASSERT_EQ(files.Open(), COutputFiles::Opened::Both);
  const std::size_t count = 20000;  // about a megabyte: many write blocks
  ASSERT_TRUE(WriteVerification(files, 2, count, Pattern, Output));
  ASSERT_TRUE(files.Publish());

  EXPECT_EQ(ReadAll(paths.stamped), ExpectedLines(count));
  EXPECT_EQ(ReadAll(paths.latest), ExpectedLines(count));
  EXPECT_FALSE(std::filesystem::exists(paths.draft));
}

// A reader of "output.txt" sees the earlier verification until the draft replaces it at once;
// a verification that does not finish leaves the earlier one whole and its draft gone.
TEST_F(VerificationWriter, OutputTxtChangesOnlyWhenTheDraftReplacesIt) {
  const std::string earlier = "an earlier verification\r\n";
  const struct {
    const char* name;
    void (*end)(COutputFiles&);  // null: the object just goes
    bool replaced;
  } cases[] = {
      {"published", [](COutputFiles& f) { EXPECT_TRUE(f.Publish()); }, true},
      {"discarded", [](COutputFiles& f) { f.Discard(); }, false},
      {"dropped unfinished", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const COutputPaths paths = Paths();
    folder.Write("output.txt", earlier);
    {
      COutputFiles files(paths);
      ASSERT_EQ(files.Open(), COutputFiles::Opened::Both);
      ASSERT_TRUE(WriteVerification(files, 2, 3, Pattern, Output));
      EXPECT_EQ(ReadAll(paths.latest), earlier) << "not while the lines are written";
      if (c.end) c.end(files);
    }
    EXPECT_EQ(ReadAll(paths.latest), c.replaced ? ExpectedLines(3) : earlier);
    EXPECT_EQ(ReadAll(paths.stamped), ExpectedLines(3)) << "the stamped file keeps its lines";
    EXPECT_FALSE(std::filesystem::exists(paths.draft));
  }
}

// A full disk at once (either file on /dev/full) or midway (a file size limit inside the
// second write block): the failure names the file the user knows and the system's reason, and
// both files keep the same whole lines, those of the blocks before.
TEST_F(VerificationWriter, AFailedWriteLeavesBothFilesAtTheirWholeLines) {
  const std::size_t count = 3000;  // about 140 kB: three write blocks of 64 kB
  const struct {
    const char* name;
    bool stampedFull;
    bool draftFull;
    rlim_t limit;  // 0: none
    bool stampedFails;
    int error;
  } cases[] = {
      {"stamped file on a full device", true, false, 0, true, ENOSPC},
      {"draft on a full device", false, true, 0, false, ENOSPC},
      {"full midway", false, false, 100000, true, EFBIG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COutputPaths paths = Paths();
    // Links to the device, so that removing the draft removes the link only.
    const std::pair<bool, const std::string*> devices[] = {{c.stampedFull, &paths.stamped},
                                                           {c.draftFull, &paths.draft}};
    for (const auto& [full, file] : devices)
      if (full) {
        std::filesystem::remove(*file);
        std::filesystem::create_symlink("/dev/full", *file);
      }
    COutputFiles files(paths);
    ASSERT_EQ(files.Open(), COutputFiles::Opened::Both);
    bool written = true;
    {
      std::optional<CFileSizeLimit> limit;
      if (c.limit) {
        limit.emplace(c.limit);
        ASSERT_TRUE(limit->Set());
      }
      written = WriteVerification(files, 2, count, Pattern, Output);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(files.Failure().path, c.stampedFails ? paths.stamped : paths.latest);
    EXPECT_EQ(files.Failure().error, c.error);
    const std::string kept = ReadAll(c.stampedFull ? paths.draft : paths.stamped);
    EXPECT_EQ(kept, ExpectedLines(count).substr(0, kept.size())) << "the lines before, whole";
    EXPECT_TRUE(kept.empty() || kept.ends_with("\r\n"));
    if (c.limit) {
      EXPECT_GT(kept.size(), 0u) << "the first block fitted";
      EXPECT_EQ(ReadAll(paths.draft), kept) << "both files hold the same lines";
    }
    files.Discard();
  }
}

TEST_F(VerificationWriter, OpeningNeverCreatesAFile) {
  const std::string present = folder.Write("present.txt", "");
  const std::string missing = folder.Path() + "/missing.txt";
  const std::string latest = folder.Path() + "/output.txt";
  {
    COutputFiles files({missing, latest, folder.Write("draft.txt", "")});
    EXPECT_EQ(files.Open(), COutputFiles::Opened::StampedFailed);
  }
  COutputFiles files({present, latest, missing});
  EXPECT_EQ(files.Open(), COutputFiles::Opened::LatestFailed);
  EXPECT_FALSE(files.Append("x")) << "nothing is open after a failed Open";
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(ReadAll(present), "");
}

}  // namespace

}  // namespace quorvane
