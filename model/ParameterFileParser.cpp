#include "model/ParameterFileParser.h"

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
