/*
 * Checks how text is cut into lines that hold numbers, how those lines are split into values, and
 * where the first value that is not finite stands. The helpers run the same calls in sequence:
 * NextNumberLine consumes the text, TrimLineEnd cleans the line, and SplitNumbers turns a line
 * into doubles. IsNumberChar is checked alone, since a single letter e is enough to make a line
 * count.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "model/NumberText.h"

namespace quorvane {

namespace {

// Every line NextNumberLine yields, trimmed, until the text is used up.
std::vector<std::string> Lines(std::string text) {
  text += "\r\n";
  std::string_view rest = text;
  std::vector<std::string> lines;
  // The loop ends only because NextNumberLine shortens rest on each call. Text without any number,
  // such as "just words", gives a line that is empty after trimming and is dropped here.
  while (!rest.empty()) {
    std::string_view line = TrimLineEnd(NextNumberLine(rest));
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

std::vector<double> Values(std::string_view line) {
  std::vector<double> values;
  SplitNumbers(line, values);
  return values;
}

TEST(NumberText, NumberCharactersAreDigitsPointSignsAndE) {
  std::string all;
  // Runs over the codes above 127 too, which become negative where char is signed; none of them
  // may count as a number character.
  for (int c = 1; c < 256; ++c)
    if (IsNumberChar(static_cast<char>(c))) all += static_cast<char>(c);
  EXPECT_EQ(all, "+-.0123456789Ee");
}

struct LineCase {
  const char* name;
  std::string text;
  std::size_t count;
  std::vector<std::string> lines;
};

TEST(NumberText, PatternLinesAcrossSeparatorsTitlesAndLineEnds) {
  const LineCase cases[] = {
      {"CR LF", "1 2 3\r\n4 5 6\r\n", 2, {"1 2 3", "4 5 6"}},
      {"LF only keeps the last character", "1 2 3\n4 5 6\n", 2, {"1 2 3", "4 5 6"}},
      {"blank and text lines skipped",
       "\r\n\r\nxyz abc\r\n1 2 3\r\n   \r\nnothing\r\n",
       1,
       {"1 2 3"}},
      {"text before the first number dropped", "at x: 1;2;3\r\n", 1, {"1;2;3"}},
      {"a word with e counts", "Title here\r\n1 2 3\r\n", 2, {"e here", "1 2 3"}},
      {"last line without line end", "1 2 3\r\n4 5 6", 2, {"1 2 3", "4 5 6"}},
      {"trailing separators trimmed", "1,2,3,,;\t \r\n", 1, {"1,2,3"}},
      {"no number at all", "just words\r\n", 0, {}},
  };
  for (const LineCase& c : cases) {
    std::string text = c.text + "\r\n";
    EXPECT_EQ(CountNumberLines(text), c.count) << c.name;
    EXPECT_EQ(Lines(c.text), c.lines) << c.name;
  }
}

TEST(NumberText, TokensAndTheirValues) {
  EXPECT_EQ(CountColumns("1\t2,3;;4  5"), 5u);
  EXPECT_EQ(Values("1\t2,3;;4  5"), (std::vector<double>{1, 2, 3, 4, 5}));
  // "1-2" is a single token read up to its second sign, giving 1, and a lone "e" has no digits and
  // gives 0.
  EXPECT_EQ(Values("1-2 e 2.5e2 +5"), (std::vector<double>{1, 0, 250, 5}));
  // A token far beyond 19 characters is read whole.
  const std::string longToken = "1" + std::string(400, '0');
  // 1 followed by 400 zeros is 1e400, above the largest double, so it reads as infinity while
  // still being one column.
  EXPECT_EQ(CountColumns(longToken + " 7"), 2u);
  EXPECT_EQ(Values(longToken + " 7"),
            (std::vector<double>{std::numeric_limits<double>::infinity(), 7}));
}

// The line a reader names when a value overflows: every line counts, those without numbers too.
TEST(NumberText, TheFirstLineOfAValueThatIsNotFinite) {
  const struct {
    std::string text;
    // Counted from 1; 0 means that every value is finite, which includes 1e-400, as it underflows
    // to zero.
    std::size_t line;
  } cases[] = {
      {"", 0},
      {"1 2 3\r\n4 5 6\r\n", 0},
      {"1.7976931348623157e308 1e-400 -1.7976931348623157e308\r\n", 0},
      {"1e400\r\n", 1},
      {"x y\r\n\r\n1 2\r\n3 1e400\r\n-1e400 0\r\n", 4},
      {"a\nb\n1 -1e309\n", 3},
      {"title\r\n1 2\r\n\r\n3 4 1" + std::string(400, '0') + "\r\n", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstNotFiniteLine(c.text), c.line) << c.text;
}

}  // namespace

}  // namespace quorvane
