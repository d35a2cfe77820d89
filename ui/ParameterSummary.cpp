/*
 * Builds the summary as text lines from the shared state and leaves showing them to the caller.
 * The common lines come first; an algorithm that grows its network ends there, and the others add
 * their training constants and the way the network's parameters are chosen.
 */
#include "ui/ParameterSummary.h"

#include "engine/training/Algorithms.h"
#include "platform/NumberConversion.h"

namespace quorvane {

namespace {

// "<name>: randomly generated between lo and hi" or "<name>: selected as fixed", two decimals.
std::string RowLine(const char* name, int mode, double lo, double hi, double fixed) {
  // Mode 0 uses lo and hi, any other mode just fixed: -1 and 1 read "between -1.00 and 1.00".
  if (mode == 0)
    return std::string(name) + ": randomly generated between " + FormatFixed(lo, 2) + " and " +
           FormatFixed(hi, 2);
  return std::string(name) + ": selected as " + FormatFixed(fixed, 2);
}

const char* CenterLine(int mode) {
  if (mode == 0) return "Center: randomly generated in the same range of inputs";
  if (mode == 1) return "Center: randomly selected from the input patterns";
  return "Center: randomly and uniquely selected from the input patterns";
}

}  // namespace

std::vector<std::string> ParameterSummaryLines(const CSharedState& s) {
  // Checked before AlgorithmAt, so that no lookup is made with an index outside the algorithms.
  if (!IsAlgorithm(s.m_nAlgorithm)) return {};
  const CAlgorithm& algorithm = AlgorithmAt(s.m_nAlgorithm);
  const bool errorCorrection = algorithm.growsNetwork;
  std::vector<std::string> lines;
  lines.push_back(std::string("Selected Algorithm: ") + algorithm.summaryName);
  lines.push_back("Number of Patterns: " + FormatUnsigned(s.m_nPatterns));
  lines.push_back("Number of Inputs: " + FormatUnsigned(s.m_nInputs));
  lines.push_back("Number of Outputs: " + FormatUnsigned(s.m_nOutputs));
  // A growing network is reported by its unit budget, the others by their current number of units.
  lines.push_back("Total Number of RBF Units: " +
                  FormatUnsigned(errorCorrection ? s.m_nMaxUnits : s.m_nUnits));
  lines.push_back("Desired Error: " + FormatFixed(s.m_dDesiredError.load(), 6));
  if (errorCorrection) return lines;
  if (algorithm.usesLearningConstant)
    lines.push_back("Learning Constant: " + FormatFixed(s.m_dLearningConst, 4));
  if (algorithm.usesMomentum) lines.push_back("Momentum: " + FormatFixed(s.m_dMomentum, 4));
  const CNetworkSetup& d = s.m_networkSetup;
  // Parameters read from a file replace the draw settings, so the row and center lines are left
  // out.
  if (d.fromFile) {
    lines.push_back("Read Parameters from file!");
    return lines;
  }
  // Names and rows are paired by index, so kDrawRowSummaryNames must keep the order of d.rows and
  // cover all of it.
  for (std::size_t i = 0; i < d.rows.size(); ++i) {
    const CDrawRowSetup& row = d.rows[i];
    lines.push_back(RowLine(kDrawRowSummaryNames[i], row.mode, row.low, row.high, row.fixed));
  }
  lines.push_back(CenterLine(d.centerMode));
  return lines;
}

}  // namespace quorvane
