#include "model/DataLoader.h"

#include <span>
#include <string>

#include "model/DataFileParser.h"
#include "model/NumberText.h"
#include "model/TextFile.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "platform/WaitCursor.h"
#include "resources/MessageTexts.h"

namespace quorvane {

const char* const kDataFileFilter =
    "Text files (*.txt)|*.txt|Data files (*.dat)|*.dat|All files (*.*)|*.*||";

namespace {

// The text of each refusal. The user reads one text for them all but a value that is not
// finite, whose line is named; naming every reason keeps a new one from going unmapped.
std::string RefusalText(DataFileRefusal refusal, std::string_view text, const std::string& path) {
  switch (refusal) {
    case DataFileRefusal::NoNumbers:
    case DataFileRefusal::TooLarge:
    case DataFileRefusal::Incomplete:
      break;
    case DataFileRefusal::NotFinite:
      return ValueNotFiniteText("data file", path, FirstNotFiniteLine(text));
  }
  return kMsgDataFileIncomplete;
}

LoadOutcome Refuse(CSharedState& s, const std::string& text) {
  ShowError(text);
  s.m_bDataLoaded = 0;
  return LoadOutcome::Refused;
}

}  // namespace

LoadOutcome LoadDataFile(CSharedState& s, CDataSetInfoDlg& info) {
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
  // A file of a million patterns takes seconds: busy pointer, and repaints as it goes.
  CWaitCursor busy;
  busy.Breathe();

  std::string text;
  if (!ReadTextFile(path, text)) {
    ShowError(kMsgCannotOpenFile);
    s.m_bDataLoaded = 0;
    return LoadOutcome::CannotOpen;
  }
  s.m_pInputs.Release();
  s.m_pTargets.Release();
  // A data file has no weights: every pattern of the new set weighs 1.
  s.m_pWeights.Release();

  CDataFileShape shape;
  if (const auto refusal = ParseDataFileShape(text, shape))
    return Refuse(s, RefusalText(*refusal, text, path));
  s.m_nPatterns = shape.m_nPatterns;
  s.m_nOutputs = 1;
  s.m_nInputs = shape.m_nInputs;

  info.m_nInputs = s.m_nInputs;
  info.m_nOutputs = s.m_nOutputs;
  info.m_nPatterns = s.m_nPatterns;
  info.DoModal();
  busy.Breathe();
  s.m_bClassification = (s.m_nInputs == 2 && info.m_nDataType == 0) ? 1 : 0;

  // A dialog closed without OK lets a file of single values through; it has no inputs. The
  // dialog's own refusal of OK has said so already.
  if (s.m_nInputs == 0) {
    if (!info.RefusedNoInputs()) return Refuse(s, kMsgNoInputs);
    s.m_bDataLoaded = 0;
    return LoadOutcome::Refused;
  }

  std::size_t inputCount = 0;
  if (!COwnedArray::Product(s.m_nPatterns, s.m_nInputs, inputCount) ||
      !s.m_pInputs.Allocate(inputCount) ||
      !s.m_pTargets.Allocate(static_cast<std::size_t>(s.m_nPatterns) * s.m_nOutputs)) {
    s.m_pInputs.Release();
    return Refuse(s, kMsgDataFileTooLarge);
  }
  if (const auto refusal = ParseDataFileValues(
          text, s.m_nInputs, std::span(s.m_pInputs.Data(), s.m_pInputs.Size()),
          std::span(s.m_pTargets.Data(), s.m_pTargets.Size()), [&busy] { busy.Breathe(); }))
    return Refuse(s, RefusalText(*refusal, text, path));
  return LoadOutcome::Loaded;
}

}  // namespace quorvane
