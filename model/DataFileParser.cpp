/*
 * Reads a data file's text in two passes, first its shape and then its values. The caller sizes
 * the arrays from the shape between the two, and the second pass checks the number of values
 * against those sizes rather than against the shape.
 */
#include "model/DataFileParser.h"

#include <cmath>
#include <limits>

#include "model/NumberText.h"

namespace quorvane {

std::optional<DataFileRefusal> ParseDataFileShape(std::string_view text, CDataFileShape& shape) {
  // Counting the lines comes first because NextNumberLine moves text past the line it returns.
  const std::size_t lines = CountNumberLines(text);
  const std::size_t columns = CountColumns(NextNumberLine(text));
  if (lines == 0 || columns == 0) return DataFileRefusal::NoNumbers;
  constexpr std::size_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
  // columns is at least 1 here, so the subtraction cannot wrap. A first line "1 2 3" gives 2
  // inputs.
  if (lines > kMaxCount || columns - 1 > kMaxCount) return DataFileRefusal::TooLarge;
  shape.m_nPatterns = static_cast<std::uint32_t>(lines);
  shape.m_nInputs = static_cast<std::uint32_t>(columns - 1);
  return std::nullopt;
}

std::optional<DataFileRefusal> ParseDataFileValues(std::string_view text, std::uint32_t inputs,
                                                   std::span<double> inputValues,
                                                   std::span<double> targetValues,
                                                   const std::function<void()>& betweenChunks) {
  std::uint64_t i = 0;
  std::uint64_t t = 0;
  bool finite = true;
  const std::size_t length = text.size();
  std::size_t chunkEnd = kDataFileChunkBytes;
  while (!text.empty()) {
    const std::string_view line = TrimLineEnd(NextNumberLine(text));
    std::uint64_t column = 0;
    ForEachValue(line, [&](double value) {
      // Only noted, not returned at once, so that a wrong number of values is reported ahead of a
      // value that is not finite.
      finite = finite && std::isfinite(value);
      if (++column <= inputs) {
        if (i < inputValues.size()) inputValues[i] = value;
        ++i;
      } else {
        if (t < targetValues.size()) targetValues[t] = value;
        ++t;
      }
    });
    if (const std::size_t read = length - text.size(); read >= chunkEnd) {
      if (betweenChunks) betweenChunks();
      // Rounds up to the next chunk boundary: after 600000 bytes it is 786432. A line spanning
      // several chunks thus causes one call, not several.
      chunkEnd = (read / kDataFileChunkBytes + 1) * kDataFileChunkBytes;
    }
  }
  // The counts go on past a full array, so that a surplus is never taken for a full one.
  if (i != inputValues.size() || t != targetValues.size()) return DataFileRefusal::Incomplete;
  if (!finite) return DataFileRefusal::NotFinite;
  return std::nullopt;
}

}  // namespace quorvane
