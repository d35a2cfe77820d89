/*
 * Rewrites a filter string by cutting it at '|', reading the fields two at a time as name and
 * patterns, and joining the rebuilt pairs with ";;". The patterns are cut again at ';' and tidied
 * one by one.
 */
#include "platform/qt/FileFilter.h"

#include <vector>

namespace quorvane {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  // The <= gives a separator at the end its final empty field, so "a||" yields "a", "" and "", and
  // empty text yields one empty field.
  while (start <= text.size()) {
    std::string::size_type end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string Trimmed(const std::string& text) {
  std::string::size_type first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The name without a trailing "(...)" that only repeats the patterns for the reader.
std::string NameWithoutPatterns(const std::string& name) {
  std::string trimmed = Trimmed(name);
  if (!trimmed.empty() && trimmed.back() == ')') {
    // The last '(' is taken, so "Data (old) (*.txt)" keeps "Data (old)".
    std::string::size_type open = trimmed.rfind('(');
    if (open != std::string::npos) return Trimmed(trimmed.substr(0, open));
  }
  return trimmed;
}

std::string QtPatterns(const std::string& patterns) {
  std::string result;
  for (const std::string& part : Split(patterns, ';')) {
    std::string pattern = Trimmed(part);
    if (pattern.empty()) continue;
    if (pattern == "*.*") pattern = "*";
    if (!result.empty()) result += ' ';
    result += pattern;
  }
  return result;
}

}  // namespace

std::string QtNameFilter(const std::string& pairs) {
  std::vector<std::string> fields = Split(pairs, '|');
  std::string result;
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
    std::string patterns = QtPatterns(fields[i + 1]);
    if (patterns.empty()) continue;  // the empty fields of the closing "||"
    if (!result.empty()) result += ";;";
    std::string name = NameWithoutPatterns(fields[i]);
    // A pair with no name left shows its patterns alone, such as "(*.txt)".
    result += name.empty() ? "(" + patterns + ")" : name + " (" + patterns + ")";
  }
  return result;
}

}  // namespace quorvane
