#pragma once
// The pattern file's format, the data file's as read by Verification's testing file and online
// training's new data file, without any window: every pattern line holds exactly the given
// inputs and outputs as number tokens (model/NumberText.h), the first N being the inputs and
// the rest the desired outputs. A text whose lines differ in length is refused as a whole, so
// no value is shifted into another pattern or stored outside the arrays. The parse has two
// steps, so that the values go straight into arrays made for the count: the count, then the
// values. The text is the file's bytes as ReadTextFile gives them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/OwnedArray.h"

namespace quorvane {

enum class PatternFileRefusal {
  NoPattern,          // not one pattern line
  FirstLineMismatch,  // the first pattern line does not hold inputs + outputs numbers
  LineMismatch,       // a later pattern line does not
  NotFinite,          // every line fits, but a value is not a finite number (1e400 overflows)
};

// Patterns held row by row: count x inputs input values, count x outputs desired outputs.
struct CPatternSet {
  std::size_t m_nCount = 0;
  COwnedArray m_pInputs;
  COwnedArray m_pTargets;
};

// The number of pattern lines, once the first holds exactly columns numbers; count is
// unchanged on a refusal.
std::optional<PatternFileRefusal> ParsePatternCount(std::string_view text, std::size_t columns,
                                                    std::size_t& count);

// Stores the values of the pattern lines row by row: the first inputs numbers of a line into
// inputValues, the next outputs into targetValues; the caller sizes them count x inputs and
// count x outputs for the count that ParsePatternCount gave. Refused when a line holds another
// number of values, or when the arrays have no row left for it; the arrays then hold the
// lines before it. Once every line fits, refused as NotFinite when a value is not a finite
// number (FirstNotFiniteLine of model/NumberText.h tells where).
std::optional<PatternFileRefusal> ParsePatternValues(std::string_view text, std::uint32_t inputs,
                                                     std::uint32_t outputs,
                                                     std::span<double> inputValues,
                                                     std::span<double> targetValues);

}  // namespace quorvane
