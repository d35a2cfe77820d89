#include "model/ParameterFile.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "model/NetworkArrays.h"
#include "model/NumberText.h"
#include "model/TextFile.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "resources/MessageTexts.h"

const char* const kParameterFileFilter = "Initial files (*.ini)|*.ini|";

namespace {

ParameterFileOutcome Mismatch() {
  ShowError(kMsgUnitsDoNotMatch);
  return ParameterFileOutcome::Refused;
}

// The line's values into both arrays; the caller has checked that they hold that many.
void CopyInto(std::string_view line, COwnedArray& live, COwnedArray& initial) {
  std::size_t k = 0;
  ForEachValue(line, [&](double value) {
    live[k] = value;
    initial[k] = value;
    ++k;
  });
}

}  // namespace

ParameterFileOutcome ReadParameterFile(CSharedState& s) {
  std::string path;
  if (!Host().ChooseOpenFile(CFileRequest{"txt", "", kParameterFileFilter}, path))
    return ParameterFileOutcome::Cancelled;
  std::string file;
  if (!ReadTextFile(path, file)) {
    ShowError(kMsgCannotOpenFile);
    return ParameterFileOutcome::CannotOpen;
  }
  std::string_view text = file;
  const std::uint64_t n = s.m_nInputs;
  // The lines are counted before any value is read, so a huge line costs no memory of its own
  // and the values go straight into arrays of the checked sizes. A missing line is empty.
  std::string_view lines[4];
  for (std::string_view& line : lines) line = TrimLineEnd(NextNumberLine(text));

  const std::uint64_t inWeights = CountColumns(lines[0]);
  // Without inputs there is no unit size; a partial last unit would have no place to go.
  if (n == 0 || (inWeights >= n && inWeights % n != 0)) return Mismatch();
  const std::uint64_t units = inWeights / n;
  if (CountColumns(lines[1]) != units + 1) return Mismatch();
  if (CountColumns(lines[2]) != n * units) return Mismatch();
  if (CountColumns(lines[3]) != units) return Mismatch();

  if (!ReplaceNetworkArrays(s, units)) return ParameterFileOutcome::Refused;
  // A first line shorter than one unit gives no units; its values have no place to go.
  if (units > 0) CopyInto(lines[0], s.m_pInWeights, s.m_pInWeightsInit);
  CopyInto(lines[1], s.m_pOutWeights, s.m_pOutWeightsInit);
  CopyInto(lines[2], s.m_pCenters, s.m_pCentersInit);
  CopyInto(lines[3], s.m_pWidths, s.m_pWidthsInit);
  return ParameterFileOutcome::Read;
}
