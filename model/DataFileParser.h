#pragma once
// The data file's format, read without any window: each pattern line holds a pattern's N inputs
// and then its one target as number tokens (model/NumberText.h). The first pattern line fixes N
// as its token count less one, and P is the number of pattern lines. The parse has two steps,
// so that the shape can be shown before the arrays for it exist: the shape, then the values
// straight into the caller's arrays, so that a file of one huge line costs no memory beyond
// them. The text is the file's bytes as ReadTextFile gives them.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace quorvane {

enum class DataFileRefusal {
  NoNumbers,   // not one number character: there is no shape to read
  TooLarge,    // P or N does not fit a 32-bit count
  Incomplete,  // the values do not fill the P x N inputs and the P targets exactly
  NotFinite,   // they do, but a value is not a finite number (1e400 overflows a double)
};

struct CDataFileShape {
  std::uint32_t m_nPatterns = 0;  // P
  std::uint32_t m_nInputs = 0;    // N; 0 when the first pattern line holds a single value
};

// P and N of the text; shape is unchanged on a refusal.
std::optional<DataFileRefusal> ParseDataFileShape(std::string_view text, CDataFileShape& shape);

// Stores the values of every pattern line in reading order: the first N of a line (N = inputs)
// go to the inputs, the rest to the targets, whatever the line's length. Values that would go
// past either array are never stored; the text is refused as Incomplete unless the values fill
// both arrays exactly, and then as NotFinite unless every value is finite (FirstNotFiniteLine of
// model/NumberText.h tells where). The arrays keep what was stored either way. betweenChunks,
// when given, runs each time another kDataFileChunkBytes of the text have been read, at the end
// of a line, so a window can repaint during a long parse.
std::optional<DataFileRefusal> ParseDataFileValues(std::string_view text, std::uint32_t inputs,
                                                   std::span<double> inputValues,
                                                   std::span<double> targetValues,
                                                   const std::function<void()>& betweenChunks = {});

// About 10 ms of parsing on this machine kind.
constexpr std::size_t kDataFileChunkBytes = std::size_t{1} << 18;

}  // namespace quorvane
