// The verification output line: its bytes, the shortest line the space check counts on, and the
// tests' reader of output lines (support/OutputLines.h), which reads back exactly what the writer
// writes and nothing laid out otherwise.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "results/GridOutputSpace.h"
#include "results/OutputLine.h"
#include "support/OutputLines.h"

namespace quorvane {

namespace {

TEST(OutputLine, InputsThenDesiredNetworkAndDifferenceEachTabEnded) {
  const double x[2] = {19999, -0.5};
  EXPECT_EQ(OutputLine(x, 2, 1.0, 4999.75),
            "19999.000000\t-0.500000\t1.000000\t4999.750000\t-4998.750000\t\r\n");
  EXPECT_EQ(OutputLine(x, 0, 0.25, 1.0), "0.250000\t1.000000\t-0.750000\t\r\n");
  EXPECT_EQ(COutputLineLayout::Fields(2), 5u);
}

TEST(OutputLine, TheShortestLineIsThatOfZeros) {
  const std::vector<double> zeros(4, 0.0);
  for (std::uint32_t n = 0; n <= 4; ++n)
    EXPECT_EQ(ShortestOutputLineBytes(n), OutputLine(zeros.data(), n, 0.0, 0.0).size()) << n;
  EXPECT_EQ(ShortestOutputLineBytes(2), 47u);
  // Both files receive every line.
  EXPECT_EQ(MinimumGridOutputBytes(1000, 1), 2.0 * 1000 * 38);
}

TEST(OutputLines, TheReaderGivesBackWhatTheWriterWrote) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<double>> patterns = {
      {0.1, -2.5, 1e15}, {-0.0, 1e-7, 123456.789}, {inf, -inf, 1e308}};
  std::string text;
  for (const std::vector<double>& x : patterns) text += OutputLine(x.data(), 3, 0.5, x[2]);
  text += OutputLine(patterns[0].data(), 3, inf, inf);  // the difference is not a number
  const auto lines = ParseOutputLines(text, 3);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 4u);
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    const COutputLine& line = (*lines)[p];
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(AsWritten(line.inputs[i], patterns[p][i]));
    EXPECT_EQ(line.desired, 0.5);
    EXPECT_TRUE(AsWritten(line.network, patterns[p][2]));
    EXPECT_TRUE(AsWritten(line.difference, 0.5 - patterns[p][2]));
  }
  EXPECT_TRUE(std::isnan((*lines)[3].difference));
  EXPECT_TRUE(ParseOutputLines("", 3) && ParseOutputLines("", 3)->empty());
  EXPECT_FALSE(ParseOutputLines(text, 2)) << "lines of three inputs";
}

TEST(OutputLines, TextLaidOutOtherwiseIsNotRead) {
  for (const char* text :
       {"1.000000\t2.000000\t-1.000000\t\n",          // no CR
        "1.000000\t2.000000\t-1.000000\r\n",          // the last field without its tab
        "1.000000\t2.000000\t-1.000000\t",            // no line end
        "1.00000\t2.000000\t-1.000000\t\r\n",         // five decimals
        "1.000000\t2.000000\t-1.0000000\t\r\n",       // seven
        "1.000000 \t2.000000\t-1.000000\t\r\n",       // a blank
        "+1.000000\t2.000000\t-1.000000\t\r\n",       // a sign the writer never writes
        "2.000000\t-1.000000\t\r\n",                  // fewer fields than follow the inputs
        "1.000000\t\t2.000000\t-1.000000\t\r\n",      // an empty field
        "1.000000\t2.000000\t-1.000000\t\r\nx\r\n"})  // a later line
    EXPECT_FALSE(ParseOutputLines(text)) << text;
}

}  // namespace

}  // namespace quorvane
