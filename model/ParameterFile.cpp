/*
 * Lets the user choose a parameter file and turns it into the state's network, reporting each
 * failure but a cancel with an error box. The text is parsed twice: first for the unit count,
 * which settles whether the file is usable, then for the values, which go straight into arrays
 * made for that count. The state is first touched between the two parses, so every refusal comes
 * before any change.
 */
#include "model/ParameterFile.h"

#include <algorithm>
#include <span>
#include <string>

#include "model/NetworkArrays.h"
#include "model/ParameterFileParser.h"
#include "model/TextFile.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "platform/WaitCursor.h"
#include "resources/MessageTexts.h"

namespace quorvane {

const char* const kParameterFileFilter = "Initial files (*.ini)|*.ini|";

namespace {

// The text of each refusal. The user reads one text for all that concern the unit count;
// naming every reason keeps a new one from going unmapped.
const char* RefusalText(ParameterFileRefusal refusal) {
  switch (refusal) {
    case ParameterFileRefusal::NotFinite:
      return kMsgParameterNotFinite;
    case ParameterFileRefusal::NoInputs:
    case ParameterFileRefusal::PartialUnit:
    case ParameterFileRefusal::OutWeightsCount:
    case ParameterFileRefusal::CentersCount:
    case ParameterFileRefusal::WidthsCount:
      break;
  }
  return kMsgUnitsDoNotMatch;
}

// The span is valid only until the array is next allocated, released or replaced.
std::span<double> Values(COwnedArray& array) { return {array.Data(), array.Size()}; }

// The target must already hold at least as many values as the source; nothing is resized here.
void CopyInto(const COwnedArray& from, COwnedArray& to) {
  std::copy_n(from.Data(), from.Size(), to.Data());
}

}  // namespace

ParameterFileOutcome ReadParameterFile(CSharedState& s) {
  std::string path;
  if (!Host().ChooseOpenFile(CFileRequest{"txt", "", kParameterFileFilter}, path))
    return ParameterFileOutcome::Cancelled;
  CWaitCursor busy;
  busy.Breathe();  // the chooser's area, before the file is read
  std::string text;
  if (!ReadTextFile(path, text)) {
    ShowError(kMsgCannotOpenFile);
    return ParameterFileOutcome::CannotOpen;
  }
  std::uint64_t units = 0;
  // With N = 2, lines of 6, 4, 6 and 3 values are accepted and give units = 3.
  if (const auto refusal = ParseParameterFileUnits(text, s.m_nInputs, units)) {
    ShowError(RefusalText(*refusal));
    return ParameterFileOutcome::Refused;
  }
  // No message is added here, because ReplaceNetworkArrays has already shown its own.
  if (!ReplaceNetworkArrays(s, units)) return ParameterFileOutcome::Refused;
  // The spans must be taken after the replacement, which put new blocks in the state. Centers come
  // before widths, as in the file.
  ParseParameterFileValues(text, Values(s.m_pInWeights), Values(s.m_pOutWeights),
                           Values(s.m_pCenters), Values(s.m_pWidths));
  CopyInto(s.m_pInWeights, s.m_pInWeightsInit);
  CopyInto(s.m_pOutWeights, s.m_pOutWeightsInit);
  CopyInto(s.m_pCenters, s.m_pCentersInit);
  CopyInto(s.m_pWidths, s.m_pWidthsInit);
  return ParameterFileOutcome::Read;
}

}  // namespace quorvane
