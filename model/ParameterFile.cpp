#include "model/ParameterFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/NetworkArrays.h"
#include "model/NumberText.h"
#include "model/TextFile.h"
#include "platform/Host.h"

const char* const kParameterFileFilter = "Initial files (*.ini)|*.ini|";

namespace {

// The values of the next number line; none when the text has run out.
std::vector<double> NextValues(std::string_view& text) {
  std::vector<double> values;
  SplitNumbers(TrimLineEnd(NextNumberLine(text)), values);
  return values;
}

ParameterFileOutcome Mismatch() {
  Host().MessageBox("Number of RBF units does not match!", "Error", kMsgIconStop);
  return ParameterFileOutcome::Refused;
}

void CopyInto(const std::vector<double>& values, COwnedArray& live, COwnedArray& initial) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    live[k] = values[k];
    initial[k] = values[k];
  }
}

}  // namespace

ParameterFileOutcome ReadParameterFile(CSharedState& s) {
  std::string path;
  if (!Host().ChooseOpenFile(CFileRequest{"txt", "", kParameterFileFilter}, path))
    return ParameterFileOutcome::Cancelled;
  std::string file;
  if (!ReadTextFile(path, file)) {
    Host().MessageBox("Sorry, Cannot Open File!", "Error", kMsgIconStop);
    return ParameterFileOutcome::CannotOpen;
  }
  std::string_view text = file;
  const std::uint64_t n = s.m_nInputs;

  const std::vector<double> inWeights = NextValues(text);
  // Without inputs there is no unit size; a partial last unit would have no place to go.
  if (n == 0 || (inWeights.size() >= n && inWeights.size() % n != 0)) return Mismatch();
  const std::uint64_t units = inWeights.size() / n;
  const std::vector<double> outWeights = NextValues(text);
  if (outWeights.size() != units + 1) return Mismatch();
  const std::vector<double> centers = NextValues(text);
  if (centers.size() != n * units) return Mismatch();
  const std::vector<double> widths = NextValues(text);
  if (widths.size() != units) return Mismatch();

  if (!ReplaceNetworkArrays(s, units)) return ParameterFileOutcome::Refused;
  // A first line shorter than one unit gives no units; its values have no place to go.
  if (units > 0) CopyInto(inWeights, s.m_pInWeights, s.m_pInWeightsInit);
  CopyInto(outWeights, s.m_pOutWeights, s.m_pOutWeightsInit);
  CopyInto(centers, s.m_pCenters, s.m_pCentersInit);
  CopyInto(widths, s.m_pWidths, s.m_pWidthsInit);
  return ParameterFileOutcome::Read;
}
