#include "results/NewData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/ErrorMessages.h"
#include "resources/MessageTexts.h"
#include "results/PatternFile.h"

namespace {

// The old rows followed by the new ones, in a fresh array.
bool Concatenate(const COwnedArray& old, std::size_t oldCount, const COwnedArray& added,
                 COwnedArray& joined) {
  if (!joined.Allocate(oldCount + added.Size())) return false;
  std::copy_n(old.Data(), oldCount, joined.Data());
  std::copy_n(added.Data(), added.Size(), joined.Data() + oldCount);
  return true;
}

}  // namespace

bool ReadNewData(CSharedState& s, const std::string& path) {
  CPatternSet added;
  switch (ReadPatternFile(path, s.m_nInputs, 1, added)) {
    case PatternFileOutcome::CannotOpen:
      ShowError(kMsgNewDataOpenFailed);
      return false;
    case PatternFileOutcome::Mismatch:
      ShowError(kMsgNewDataMismatch);
      return false;
    case PatternFileOutcome::TooLarge:
      ShowError(kMsgDataFileTooLarge);
      return false;
    case PatternFileOutcome::Read:
      break;
  }
  const std::uint64_t total = std::uint64_t{s.m_nPatterns} + added.m_nCount;
  COwnedArray inputs, targets, outputs;
  const std::size_t oldInputs = std::size_t{s.m_nPatterns} * s.m_nInputs;
  if (total > std::numeric_limits<std::uint32_t>::max() ||
      !Concatenate(s.m_pInputs, oldInputs, added.m_pInputs, inputs) ||
      !Concatenate(s.m_pTargets, s.m_nPatterns, added.m_pTargets, targets) ||
      !outputs.Allocate(static_cast<std::size_t>(total))) {
    ShowError(kMsgDataFileTooLarge);
    return false;
  }
  s.m_pInputs = std::move(inputs);
  s.m_pTargets = std::move(targets);
  s.m_pOutputs = std::move(outputs);
  s.m_nPatterns = static_cast<std::uint32_t>(total);
  return true;
}
