// The data file's two parse steps on texts as ReadTextFile gives them (CR LF appended): the
// shapes that line ends, words and stray characters make, and how the values step splits
// lines into inputs and targets and refuses a file that does not fill its arrays exactly.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/DataFileParser.h"
#include "support/GuardedArray.h"

namespace quorvane {

namespace {

// The added line end closes a last line that has none, so "4 5 6" at the end of a text is still a
// whole pattern line. An empty text becomes one blank line, which holds no number.
std::string AsRead(const std::string& bytes) { return bytes + "\r\n"; }

TEST(DataFileParser, ShapeOfTheFirstPatternLineAndTheCountOfPatternLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<DataFileRefusal> refusal;
    std::uint32_t patterns, inputs;
  };
  // The input count is one less than the numbers on the first pattern line, as the last place goes
  // to the target. A lone CR only separates, so "1 2 3\r4 5 6\r" is one line of six numbers and
  // gives 5 inputs. The word "sec" counts as a number, so "1 2 3 sec" gives 3.
  const Case cases[] = {
      {"CR alone ends no line", "1 2 3\r4 5 6\r", std::nullopt, 1, 5},
      {"LF and CR LF lines mixed", "1 2\n3 4\r\n5 6\n", std::nullopt, 3, 1},
      {"labels before and between the numbers", "x: 1, y: 2, class: 3\r\n", std::nullopt, 1, 2},
      {"a word with an e is one more column", "1 2 3 sec\r\n", std::nullopt, 1, 3},
      {"a lone point is a pattern line", "5 6\r\n.\r\n", std::nullopt, 2, 1},
      {"separators after the last number", "1 2 3 ;;\t\r\n4 5 6", std::nullopt, 2, 2},
      {"single values have no inputs", "5\r\n6\r\n", std::nullopt, 2, 0},
      {"letters without an e are no numbers", "abc\r\n\r\nxyz", DataFileRefusal::NoNumbers, 0, 0},
      {"nothing", "", DataFileRefusal::NoNumbers, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDataFileShape shape;
    EXPECT_EQ(ParseDataFileShape(AsRead(c.bytes), shape), c.refusal);
    // The shape is checked for refused texts too: without a number it must read 0 patterns and 0
    // inputs.
    EXPECT_EQ(shape.m_nPatterns, c.patterns);
    EXPECT_EQ(shape.m_nInputs, c.inputs);
  }
}

// Arrays sized for patterns x inputs, as the loader makes them from the shape (or, in the
// last cases, for fewer patterns than the text holds).
TEST(DataFileParser, ValuesFillInputsAndTargetsInReadingOrderOrAreRefused) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t patterns, inputs;
    std::optional<DataFileRefusal> refusal;
    std::vector<double> inputValues, targetValues;
  };
  // Each line fills its own pattern's inputs first and passes the rest on to the targets. In "1 2
  // 3 4" then "5 6" both targets, 3 and 4, come from the first line. In "1 2 3 4 5" then "6" the 5
  // finds no room among the two targets, and the input missing after 6 stays 0.
  const Case cases[] = {
      {"a long line's surplus targets serve the next pattern",
       "1 2 3 4\r\n5 6\r\n",
       2,
       2,
       std::nullopt,
       {1, 2, 5, 6},
       {3, 4}},
      {"a word with an e is the value 0", "1 see 3\r\n", 1, 2, std::nullopt, {1, 0}, {3}},
      {"surplus targets do not make up for missing inputs",
       "1 2 3 4 5\r\n6\r\n",
       2,
       2,
       DataFileRefusal::Incomplete,
       {1, 2, 6, 0},
       {3, 4}},
      {"a pattern line more than the arrays hold",
       "1 2 3\r\n4 5 6\r\n7 8 9\r\n",
       2,
       2,
       DataFileRefusal::Incomplete,
       {1, 2, 4, 5},
       {3, 6}},
      {"a value that overflows a double",
       "1 2 3\r\n4 1e400 6\r\n",
       2,
       2,
       DataFileRefusal::NotFinite,
       {1, 2, 4, kInf},
       {3, 6}},
      {"an incomplete file is incomplete before anything else",
       "1 2 3\r\n-1e999 5\r\n",
       2,
       2,
       DataFileRefusal::Incomplete,
       {1, 2, -kInf, 5},
       {3, 0}},
      {"the largest double is finite",
       "1.7976931348623157e308 0 1\r\n",
       1,
       2,
       std::nullopt,
       {1.7976931348623157e308, 0},
       {1}},
      {"one huge line past both arrays",
       "1 2 3 4 5 6 7 8 9 10 11 12",
       1,
       2,
       DataFileRefusal::Incomplete,
       {1, 2},
       {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arrays are sized by the case and not by the text, so a longer text shows whether the
    // parser stops at their ends.
    CGuardedArray inputs(std::size_t{c.patterns} * c.inputs);
    CGuardedArray targets(c.patterns);
    EXPECT_EQ(ParseDataFileValues(AsRead(c.bytes), c.inputs, inputs.Span(), targets.Span()),
              c.refusal);
    // Values are compared after a refusal as well, since what was read stays stored: 1e400 leaves
    // infinity in its slot.
    EXPECT_EQ(inputs.Values(), c.inputValues);
    EXPECT_EQ(targets.Values(), c.targetValues);
    EXPECT_TRUE(inputs.GuardsIntact() && targets.GuardsIntact()) << "stored past an array";
  }
}

TEST(DataFileParser, ValuesCallBackOncePerChunkOfTextReadAndStoreTheSame) {
  const std::string line = "0.5 -2 1\r\n";
  for (const std::size_t chunks : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(chunks);
    // Whole lines of 10 bytes are added until the text runs at least one line past the wanted
    // number of chunks, which leaves a short rest after the last full chunk.
    std::string text;
    while (text.size() < chunks * kDataFileChunkBytes + line.size()) text += line;
    const std::size_t patterns = text.size() / line.size();
    CGuardedArray inputs(patterns * 2), targets(patterns);
    int calls = 0;
    EXPECT_EQ(ParseDataFileValues(AsRead(text), 2, inputs.Span(), targets.Span(), [&] { ++calls; }),
              std::nullopt);
    // The short rest makes no call, so the text of the 0 case, a single line, makes none at all.
    EXPECT_EQ(calls, static_cast<int>(chunks));
    // A second parse without a callback gives the values to compare with: reporting progress must
    // not change what is stored.
    CGuardedArray plainInputs(patterns * 2), plainTargets(patterns);
    ParseDataFileValues(AsRead(text), 2, plainInputs.Span(), plainTargets.Span());
    EXPECT_EQ(inputs.Values(), plainInputs.Values());
    EXPECT_EQ(targets.Values(), plainTargets.Values());
  }
}

}  // namespace

}  // namespace quorvane
