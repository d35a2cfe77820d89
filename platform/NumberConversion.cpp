/*
 * Turns text into numbers and back with from_chars and to_chars, which take no notice of the
 * locale. ScanDecimal finds the end of a number by hand and then converts just that span;
 * ParseDoubleField builds on it and accepts a field only if the scan consumes all of it. The two
 * field parsers leave the caller's value alone when they fail, whereas ScanDecimal clears it
 * first.
 */
#include "platform/NumberConversion.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quorvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strtod in the C locale, for the rare magnitudes that from_chars reports as out of range.
double ConvertOutOfRange(std::string_view number) {
  // Made on the first call and kept for the life of the process.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  // strtod_l needs a terminating null, which a string_view does not promise.
  std::string copy(number);
  return strtod_l(copy.c_str(), nullptr, cLocale);
}

std::string_view TrimBlanks(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::size_t ScanDecimal(std::string_view text, double& value) {
  value = 0.0;
  std::size_t i = 0;
  bool negative = false;
  // The sign is kept apart because from_chars refuses a leading '+'.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissa = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "-" and "." do
  // not.
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent belongs to the number only if it has a digit: "2e+3" gives length 4, but "2e+"
    // gives 1 and leaves the rest unread.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      end = j;
    }
  }
  std::string_view number = text.substr(mantissa, end - mantissa);
  double magnitude = 0.0;
  auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
  if (error == std::errc::result_out_of_range || ptr != number.data() + number.size())
    magnitude = ConvertOutOfRange(number);
  value = negative ? -magnitude : magnitude;
  return end;
}

bool ParseUnsignedField(std::string_view text, std::uint32_t& value) {
  text = TrimBlanks(text);
  if (text.empty()) return false;
  std::uint64_t result = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    result = result * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps the 64-bit result from overflowing: 4294967295 passes,
    // 4294967296 is refused at its last digit.
    if (result > 0xFFFFFFFFull) return false;
  }
  value = static_cast<std::uint32_t>(result);
  return true;
}

bool ParseDoubleField(std::string_view text, double& value) {
  text = TrimBlanks(text);
  double parsed = 0.0;
  // "1e999" scans whole but becomes an infinity, so it is refused here.
  if (text.empty() || ScanDecimal(text, parsed) != text.size() || !std::isfinite(parsed))
    return false;
  value = parsed;
  return true;
}

std::string FormatUnsigned(std::uint32_t value) { return std::to_string(value); }

std::string FormatGeneral(double value) {
  char buffer[64];
  // Trailing zeros are dropped: 0.5 gives "0.5" and 1e20 gives "1e+20".
  auto [ptr, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (error != std::errc()) return "0";
  return std::string(buffer, ptr);
}

std::string FormatFixed(double value, int decimals) {
  // Fixed notation of 1e308 needs some 320 characters.
  char buffer[400];
  auto [ptr, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return "0";
  return std::string(buffer, ptr);
}

}  // namespace quorvane
