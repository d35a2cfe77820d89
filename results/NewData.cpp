#include "results/NewData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "model/NumberText.h"
#include "model/TextFile.h"
#include "platform/ErrorMessages.h"
#include "resources/MessageTexts.h"
#include "results/PatternFile.h"

namespace quorvane {

namespace {

// The text of each refusal. The user reads one text for them all but a value that is not
// finite, whose line is named; naming every reason keeps a new one from going unmapped.
std::string RefusalText(PatternFileRefusal refusal, std::string_view text,
                        const std::string& path) {
  switch (refusal) {
    case PatternFileRefusal::NoPattern:
    case PatternFileRefusal::FirstLineMismatch:
    case PatternFileRefusal::LineMismatch:
      break;
    case PatternFileRefusal::NotFinite:
      return ValueNotFiniteText("new data file", path, FirstNotFiniteLine(text));
  }
  return kMsgNewDataMismatch;
}

bool Refuse(const std::string& text) {
  ShowError(text);
  return false;
}

}  // namespace

bool ReadNewData(CSharedState& s, const std::string& path) {
  std::string text;
  if (!ReadTextFile(path, text)) return Refuse(kMsgNewDataOpenFailed);
  const std::uint32_t N = s.m_nInputs;
  std::size_t added = 0;
  if (const auto refusal = ParsePatternCount(text, std::size_t{N} + 1, added))
    return Refuse(RefusalText(*refusal, text, path));

  // The new patterns are parsed straight into the joined arrays, behind a copy of the old ones.
  const std::uint64_t total = std::uint64_t{s.m_nPatterns} + added;
  const std::size_t oldInputs = std::size_t{s.m_nPatterns} * N;
  std::size_t inputCount = 0;
  COwnedArray inputs, targets, outputs;
  if (total > std::numeric_limits<std::uint32_t>::max() ||
      !COwnedArray::Product(total, N, inputCount) || !inputs.Allocate(inputCount) ||
      !targets.Allocate(static_cast<std::size_t>(total)) ||
      !outputs.Allocate(static_cast<std::size_t>(total)))
    return Refuse(kMsgDataFileTooLarge);
  std::copy_n(s.m_pInputs.Data(), oldInputs, inputs.Data());
  std::copy_n(s.m_pTargets.Data(), s.m_nPatterns, targets.Data());
  if (const auto refusal =
          ParsePatternValues(text, N, 1, std::span(inputs.Data(), inputs.Size()).subspan(oldInputs),
                             std::span(targets.Data(), targets.Size()).subspan(s.m_nPatterns)))
    return Refuse(RefusalText(*refusal, text, path));

  s.m_pInputs = std::move(inputs);
  s.m_pTargets = std::move(targets);
  s.m_pOutputs = std::move(outputs);
  s.m_nPatterns = static_cast<std::uint32_t>(total);
  return true;
}

}  // namespace quorvane
