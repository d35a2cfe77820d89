/*
 * Finds pattern lines and their values in a text without copying it. FindNumberChar locates the
 * next line worth reading, NextNumberLine cuts that line off the front of the caller's view, and
 * the token walkers of the header then count or convert what it holds. FirstNotFiniteLine combines
 * these steps to report where a bad value stands.
 */
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberConversion.h"

namespace quorvane {

namespace {

std::size_t FindNumberChar(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i)
    if (IsNumberChar(text[i])) return i;
  return std::string_view::npos;
}

}  // namespace

std::size_t CountNumberLines(std::string_view text) {
  std::size_t count = 0;
  std::size_t at = 0;
  while ((at = FindNumberChar(text, at)) != std::string_view::npos) {
    ++count;
    std::size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) break;
    // Moving past the LF makes several numbers on one line count once, while lines without a
    // number character are skipped by the next search.
    at = lf + 1;
  }
  return count;
}

std::string_view NextNumberLine(std::string_view& text) {
  std::size_t start = FindNumberChar(text, 0);
  if (start == std::string_view::npos) {
    text = text.substr(text.size());
    return {};
  }
  std::size_t lf = text.find('\n', start);
  std::string_view line;
  if (lf == std::string_view::npos) {
    // Every reader appends CR LF, so this only happens for text built by hand.
    line = text.substr(start);
    text = text.substr(text.size());
  } else {
    line = text.substr(start, lf - start);
    text = text.substr(lf + 1);
  }
  // Only a CR is the first half of a line end; LF-only files keep their last character.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && !IsNumberChar(line.back())) line.remove_suffix(1);
  return line;
}

// A sign does not separate, so "1 -2" has two columns but "1-2" has one.
std::size_t CountColumns(std::string_view line) {
  std::size_t count = 0;
  ForEachToken(line, [&count](std::string_view) { ++count; });
  return count;
}

void SplitNumbers(std::string_view line, std::vector<double>& values) {
  values.clear();
  ForEachToken(line, [&values](std::string_view token) { values.push_back(TokenValue(token)); });
}

double TokenValue(std::string_view token) {
  double value = 0.0;
  ScanDecimal(token, value);
  return value;
}

std::size_t FirstNotFiniteLine(std::string_view text) {
  std::string_view rest = text;
  // Each pass shortens rest, and a remainder without numbers becomes empty, which ends the loop.
  while (!rest.empty()) {
    const std::string_view line = NextNumberLine(rest);
    bool finite = true;
    ForEachValue(line, [&finite](double value) { finite = finite && std::isfinite(value); });
    if (!finite) {
      const std::string_view before = text.substr(0, line.data() - text.data());
      return static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    }
  }
  return 0;
}

}  // namespace quorvane
