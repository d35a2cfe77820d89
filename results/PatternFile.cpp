/*
 * Turns pattern text into rows of numbers in two passes. The first counts the lines and checks the
 * first one's length, so the caller can size its arrays; the second checks each line before
 * storing its values. Each pass consumes its own copy of the view, so the caller's text stays
 * whole.
 */
#include "results/PatternFile.h"

#include <cmath>

#include "model/NumberText.h"

namespace quorvane {

std::optional<PatternFileRefusal> ParsePatternCount(std::string_view text, std::size_t columns,
                                                    std::size_t& count) {
  const std::size_t lines = CountNumberLines(text);
  if (lines == 0) return PatternFileRefusal::NoPattern;
  if (CountColumns(NextNumberLine(text)) != columns) return PatternFileRefusal::FirstLineMismatch;
  count = lines;
  return std::nullopt;
}

std::optional<PatternFileRefusal> ParsePatternValues(std::string_view text, std::uint32_t inputs,
                                                     std::uint32_t outputs,
                                                     std::span<double> inputValues,
                                                     std::span<double> targetValues) {
  const std::size_t columns = std::size_t{inputs} + outputs;
  std::size_t i = 0;
  std::size_t t = 0;
  bool finite = true;
  for (bool first = true; !text.empty(); first = false) {
    const std::string_view line = NextNumberLine(text);
    if (line.empty()) break;  // the text held no further pattern line
    // Counted before any value is stored, so a line of the wrong length stores nothing.
    if (CountColumns(line) != columns)
      return first ? PatternFileRefusal::FirstLineMismatch : PatternFileRefusal::LineMismatch;
    if (i + inputs > inputValues.size() || t + outputs > targetValues.size())
      return PatternFileRefusal::LineMismatch;  // more lines than rows: never past the arrays
    std::size_t column = 0;
    ForEachValue(line, [&](double value) {
      // Only remembered here, so a later line of the wrong length is reported ahead of a value
      // such as 1e400.
      finite = finite && std::isfinite(value);
      // With 2 inputs and 1 output, columns 0 and 1 go to inputValues and column 2 to
      // targetValues.
      if (column++ < inputs)
        inputValues[i++] = value;
      else
        targetValues[t++] = value;
    });
  }
  if (!finite) return PatternFileRefusal::NotFinite;
  return std::nullopt;
}

}  // namespace quorvane
