#pragma once
// The one way numbers are found in text files. Number characters are the digits, '.', '+',
// '-', 'E' and 'e'; every other byte separates. A token is a maximal run of number characters
// and a pattern line is a line holding at least one of them. The text is a view consumed from
// its front, so reading a whole file stays linear in its size.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

inline bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e';
}

// Number of pattern lines: from the front, skip to a number character, count it, continue
// after the next LF.
std::size_t CountNumberLines(std::string_view text);

// The next pattern line, removed from the front of text: it starts at its first number
// character and ends before its LF, without a CR just before the LF. Empty when the text holds
// no further number character (the text is then empty too).
std::string_view NextNumberLine(std::string_view& text);

// Drops characters from the end of the line while its last one is not a number character.
std::string_view TrimLineEnd(std::string_view line);

std::size_t CountColumns(std::string_view line);

// The value of every token of the line, left to right, into values (which is cleared first,
// so one vector can serve a whole file without reallocating).
void SplitNumbers(std::string_view line, std::vector<double>& values);

// A token's value as atof gives it: the longest decimal prefix, 0.0 when there is none.
double TokenValue(std::string_view token);

// The line (counted from 1, every LF ending one) of the text's first value that is not a finite
// number, such as 1e400, which overflows a double; 0 when every value is finite.
std::size_t FirstNotFiniteLine(std::string_view text);

// Calls visit(token) for every token of the line, left to right.
template <typename Visit>
void ForEachToken(std::string_view line, Visit visit) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && !IsNumberChar(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && IsNumberChar(line[i])) ++i;
    if (i > start) visit(line.substr(start, i - start));
  }
}

// Calls visit(value) for the value of every token of the line, left to right: SplitNumbers
// without a list, for lines whose length the file alone decides.
template <typename Visit>
void ForEachValue(std::string_view line, Visit visit) {
  ForEachToken(line, [&visit](std::string_view token) { visit(TokenValue(token)); });
}

}  // namespace quorvane
