#include "model/DataLoader.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "model/NumberText.h"
#include "model/TextFile.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "resources/MessageTexts.h"

const char* const kDataFileFilter =
    "Text files (*.txt)|*.txt|Data files (*.dat)|*.dat|All files (*.*)|*.*||";

namespace {

LoadOutcome Refuse(CSharedState& s, const char* text) {
  ShowError(text);
  s.m_bDataLoaded = 0;
  return LoadOutcome::Refused;
}

// Stores the values of every pattern line; false when the file's values do not fill the
// arrays exactly. A line with surplus values may push the targets past their array before
// the total is known; such values are never stored and the file counts as incomplete. The
// values go straight into the arrays, so a file of one huge line needs no memory beyond them.
bool FillArrays(CSharedState& s, std::string_view text) {
  const std::uint64_t inputCapacity = s.m_pInputs.Size();
  const std::uint64_t targetCapacity = s.m_pTargets.Size();
  const std::uint64_t N = s.m_nInputs;
  double* inputs = s.m_pInputs.Data();
  double* targets = s.m_pTargets.Data();
  std::uint64_t i = 0;
  std::uint64_t t = 0;
  bool overflow = false;
  while (!text.empty()) {
    std::string_view line = TrimLineEnd(NextNumberLine(text));
    if (line.empty()) continue;
    std::uint64_t column = 0;
    ForEachValue(line, [&](double value) {
      if (++column <= N) {
        if (i < inputCapacity)
          inputs[i] = value;
        else
          overflow = true;
        ++i;
      } else {
        if (t < targetCapacity)
          targets[t] = value;
        else
          overflow = true;
        ++t;
      }
    });
  }
  const std::uint64_t expected =
      (static_cast<std::uint64_t>(s.m_nInputs) + s.m_nOutputs) * s.m_nPatterns;
  return !overflow && i + t == expected;
}

}  // namespace

LoadOutcome LoadDataFile(CSharedState& s) {
  s.m_bInitialized = 0;
  s.m_nInputs = 0;
  s.m_nOutputs = 0;
  s.m_nPatterns = 0;

  std::string path;
  if (!Host().ChooseOpenFile(CFileRequest{"txt", "", kDataFileFilter}, path)) {
    s.m_bDataLoaded = 0;
    return LoadOutcome::Cancelled;
  }
  s.m_strDataPath = path;
  s.m_strTrainingSet = FileTitle(path);

  std::string text;
  if (!ReadTextFile(path, text)) {
    ShowError(kMsgCannotOpenFile);
    s.m_bDataLoaded = 0;
    return LoadOutcome::CannotOpen;
  }
  s.m_pInputs.Release();
  s.m_pTargets.Release();

  const std::size_t lines = CountNumberLines(text);
  std::string_view first = text;
  const std::size_t columns = CountColumns(NextNumberLine(first));
  // Without a single number there is no shape to read; counts beyond 32 bits cannot be held.
  if (lines == 0 || columns == 0 || lines > std::numeric_limits<std::uint32_t>::max() ||
      columns - 1 > std::numeric_limits<std::uint32_t>::max())
    return Refuse(s, kMsgDataFileIncomplete);
  s.m_nPatterns = static_cast<std::uint32_t>(lines);
  s.m_nOutputs = 1;
  s.m_nInputs = static_cast<std::uint32_t>(columns - 1);

  CDataSetInfoDlg& info = s.m_dlgDataSetInfo;
  info.m_nInputs = s.m_nInputs;
  info.m_nOutputs = s.m_nOutputs;
  info.m_nPatterns = s.m_nPatterns;
  info.DoModal();
  s.m_bClassification = (s.m_nInputs == 2 && info.m_nDataType == 0) ? 1 : 0;

  // A dialog closed without OK lets a file of single values through; it has no inputs.
  if (s.m_nInputs == 0) return Refuse(s, kMsgNoInputs);

  std::size_t inputCount = 0;
  if (!COwnedArray::Product(s.m_nPatterns, s.m_nInputs, inputCount) ||
      !s.m_pInputs.Allocate(inputCount) ||
      !s.m_pTargets.Allocate(static_cast<std::size_t>(s.m_nPatterns) * s.m_nOutputs)) {
    s.m_pInputs.Release();
    return Refuse(s, kMsgDataFileTooLarge);
  }
  if (!FillArrays(s, text)) return Refuse(s, kMsgDataFileIncomplete);
  return LoadOutcome::Loaded;
}
