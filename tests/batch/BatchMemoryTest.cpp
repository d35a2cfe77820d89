// What a batch run holds in memory: a two-input classification set costs what the same set
// costs as an approximation set, plus the map's copy of the patterns; nothing grows with the
// patterns for pictures nobody asked for.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"
#include "tests/batch/ChildProcess.h"

namespace quorvane {

namespace {

// Patterns spread over [-1, 1] x [-1, 1], of class 1 where both inputs have the same sign.
std::string SpreadPatterns(int count) {
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 24);
  char line[64];
  for (long p = 0; p < count; ++p) {
    const double x = (p * 7919 % 10007) / 5003.5 - 1.0, y = (p * 104729 % 10009) / 5004.5 - 1.0;
    std::snprintf(line, sizeof line, "%+.6f %+.6f %d\r\n", x, y, x * y > 0 ? 1 : 0);
    text += line;
  }
  return text;
}

TEST(BatchMemory, AClassificationSetCostsItsPatternsOnceMoreAndNoDrawing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow and quarantine are no measure of the program's memory";
#endif
  constexpr int kPatterns = 250000;
  CTempFolder folder;
  const std::string data = folder.Write("spread.txt", SpreadPatterns(kPatterns));
  CChildOutcome runs[2];
  const char* types[2] = {"approximation", "classification"};
  for (int i = 0; i < 2; ++i) {
    runs[i] =
        RunChild({QUORVANE_BATCH_PROGRAM, data, "--type", types[i], "--units", "2", "--iterations",
                  "2", "--trials", "1", "--seed", "1", "--quiet", "--output-folder", folder.Path()},
                 folder.Path());
    ASSERT_EQ(runs[i].exit, 0) << types[i] << ": " << runs[i].err;
  }
  EXPECT_EQ(runs[1].out, runs[0].out) << "the same training";
  // The map's three lists of a double a pattern, with room for their growth, and a margin.
  const long allowance = 2L * 3 * 8 * kPatterns / 1024 + 8 * 1024;
  EXPECT_LE(runs[1].peakKilobytes, runs[0].peakKilobytes + allowance)
      << "approximation " << runs[0].peakKilobytes << " kB, classification "
      << runs[1].peakKilobytes << " kB";
}

}  // namespace

}  // namespace quorvane
