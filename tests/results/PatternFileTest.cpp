// The pattern file's two parse steps (testing files and new data files) on texts as
// ReadTextFile gives them (CR LF appended): which line refuses a text, and how the values of
// lines of the right length are split into inputs and desired outputs.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "results/PatternFile.h"
#include "support/GuardedArray.h"

namespace quorvane {

namespace {

// The line end is added even to bytes that already end in one. "4 5 6\n" then gains an empty last
// line, which holds no number character and isn't counted, and an empty file becomes a lone CR LF.
std::string AsRead(const std::string& bytes) { return bytes + "\r\n"; }

// The expected arrays have their full size, count * inputs and count * outputs, with 0 in the
// places the parse doesn't reach. When the first step refuses, the values are not compared.
struct PatternCase {
  const char* name;
  std::string bytes;
  std::uint32_t inputs, outputs;
  std::optional<PatternFileRefusal> refusal;  // of either step
  std::size_t count;                          // from the first step
  std::vector<double> inputValues, targetValues;
};

// Runs the steps in the order they depend on: the count from the first sizes the arrays that the
// second fills. The first step judges only the first counted line; a later line of wrong length is
// still counted and is refused by the second.
TEST(PatternFile, LinesOfTheRightLengthOrTheFirstLineThatIsNot) {
  using R = PatternFileRefusal;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // In "a later line short" three lines are counted, giving 6 input and 3 target places. The first
  // line stores 1, 2 and 3; the second has two values instead of three, so parsing stops there and
  // 7 8 9 is never stored. An overflow doesn't stop parsing: it is stored as infinity, and a wrong
  // length on a later line takes precedence over it.
  const PatternCase cases[] = {
      {"two outputs", "1 2 3\r\n4,5;6", 1, 2, std::nullopt, 2, {1, 4}, {2, 3, 5, 6}},
      {"LF line ends", "1 2 3\n4 5 6\n", 2, 1, std::nullopt, 2, {1, 2, 4, 5}, {3, 6}},
      {"text lines without a number character",
       "x y\r\n1 2 3\r\n\r\nabc\r\n4 5 6",
       2,
       1,
       std::nullopt,
       2,
       {1, 2, 4, 5},
       {3, 6}},
      {"nothing", "", 2, 1, R::NoPattern, 0, {}, {}},
      {"no number character", "a b c\r\n", 2, 1, R::NoPattern, 0, {}, {}},
      {"a title with an e", "time value\r\n1 2 3", 2, 1, R::FirstLineMismatch, 0, {}, {}},
      {"CR alone joins the lines", "1 2 3\r4 5 6\r", 2, 1, R::FirstLineMismatch, 0, {}, {}},
      {"a later line short",
       "1 2 3\r\n4 5\r\n7 8 9",
       2,
       1,
       R::LineMismatch,
       3,
       {1, 2, 0, 0, 0, 0},
       {3, 0, 0}},
      {"a later line long", "1 2 3\r\n4 5 6 7", 2, 1, R::LineMismatch, 2, {1, 2, 0, 0}, {3, 0}},
      {"a value that overflows a double",
       "1 2 3\r\n4 5 1e400",
       2,
       1,
       R::NotFinite,
       2,
       {1, 2, 4, 5},
       {3, kInf}},
      {"a line of the wrong length before an overflow",
       "1 -1e400 3\r\n4 5",
       2,
       1,
       R::LineMismatch,
       2,
       {1, -kInf, 0, 0},
       {3, 0}},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = AsRead(c.bytes);
    std::size_t count = 0;
    const auto countRefusal = ParsePatternCount(text, std::size_t{c.inputs} + c.outputs, count);
    EXPECT_EQ(count, c.count);
    // A case that expects a refusal from the second step passes this point with no refusal yet.
    if (countRefusal) {
      EXPECT_EQ(countRefusal, c.refusal);
      continue;
    }
    CGuardedArray inputs(count * c.inputs), targets(count * c.outputs);
    EXPECT_EQ(ParsePatternValues(text, c.inputs, c.outputs, inputs.Span(), targets.Span()),
              c.refusal);
    EXPECT_EQ(inputs.Values(), c.inputValues);
    EXPECT_EQ(targets.Values(), c.targetValues);
    EXPECT_TRUE(inputs.GuardsIntact() && targets.GuardsIntact()) << "stored past an array";
  }
}

// Both lines have the right length, but the arrays hold one pattern. The refusal therefore comes
// from the room left: the first line is stored and the second must not touch the guards.
TEST(PatternFile, AnotherTextThanTheCountedOneNeverPassesTheArrays) {
  CGuardedArray inputs(2), targets(1);
  EXPECT_EQ(ParsePatternValues(AsRead("1 2 3\r\n4 5 6"), 2, 1, inputs.Span(), targets.Span()),
            PatternFileRefusal::LineMismatch);
  EXPECT_EQ(inputs.Values(), (std::vector<double>{1, 2}));
  EXPECT_TRUE(inputs.GuardsIntact() && targets.GuardsIntact());
}

}  // namespace

}  // namespace quorvane
