#include "model/ParameterFileParser.h"

#include <cmath>

#include "model/NumberText.h"

namespace quorvane {

namespace {

// The four number lines of the text, trimmed; a line the text runs out before is empty.
struct CFourLines {
  std::string_view line[4];
};

CFourLines FourLines(std::string_view text) {
  CFourLines lines;
  for (std::string_view& line : lines.line) line = TrimLineEnd(NextNumberLine(text));
  return lines;
}

// The text from its start to the end of its fourth number line: where the network is read.
std::string_view FourLinesPart(std::string_view text) {
  std::string_view rest = text;
  for (int i = 0; i < 4; ++i) NextNumberLine(rest);
  return text.substr(0, text.size() - rest.size());
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool SameLetters(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((word[i] | 0x20) != lower[i]) return false;
  return true;
}

// A word "nan", "inf" or "infinity" in any case: printf's text for a value that is not finite.
bool HoldsNonFiniteWord(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsLetter(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && IsLetter(text[i])) ++i;
    const std::string_view word = text.substr(start, i - start);
    if (SameLetters(word, "nan") || SameLetters(word, "inf") || SameLetters(word, "infinity"))
      return true;
  }
  return false;
}

bool AllFinite(std::string_view line) {
  bool finite = true;
  ForEachValue(line, [&finite](double value) { finite = finite && std::isfinite(value); });
  return finite;
}

void CopyValues(std::string_view line, std::span<double> values) {
  std::size_t k = 0;
  ForEachValue(line, [&](double value) {
    if (k < values.size()) values[k] = value;
    ++k;
  });
}

}  // namespace

std::optional<ParameterFileRefusal> ParseParameterFileUnits(std::string_view text,
                                                            std::uint32_t inputs,
                                                            std::uint64_t& units) {
  // The lines are counted, not split, so that a huge line costs no memory of its own.
  const CFourLines lines = FourLines(text);
  const std::uint64_t n = inputs;
  if (n == 0) return ParameterFileRefusal::NoInputs;
  // Checked before the counts: the words take no place among the values and would show as a
  // count that does not match.
  if (HoldsNonFiniteWord(FourLinesPart(text))) return ParameterFileRefusal::NotFinite;
  for (std::string_view line : lines.line)
    if (!AllFinite(line)) return ParameterFileRefusal::NotFinite;
  const std::uint64_t inWeights = CountColumns(lines.line[0]);
  // The values beyond the last whole unit would have no place to go.
  if (inWeights >= n && inWeights % n != 0) return ParameterFileRefusal::PartialUnit;
  const std::uint64_t h = inWeights / n;
  if (CountColumns(lines.line[1]) != h + 1) return ParameterFileRefusal::OutWeightsCount;
  if (CountColumns(lines.line[2]) != n * h) return ParameterFileRefusal::CentersCount;
  if (CountColumns(lines.line[3]) != h) return ParameterFileRefusal::WidthsCount;
  units = h;
  return std::nullopt;
}

void ParseParameterFileValues(std::string_view text, std::span<double> inWeights,
                              std::span<double> outWeights, std::span<double> centers,
                              std::span<double> widths) {
  const CFourLines lines = FourLines(text);
  CopyValues(lines.line[0], inWeights);
  CopyValues(lines.line[1], outWeights);
  CopyValues(lines.line[2], centers);
  CopyValues(lines.line[3], widths);
}

}  // namespace quorvane
