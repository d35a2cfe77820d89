/*
 * Formats a network as text and appends it to a results file. AppendResultBlock opens the file
 * first, builds the block in memory and hands it over in a single append; Section lays out the
 * four arrays, each through ValueLine. WriteNetworkFile uses ValueLine too, so a change to its
 * format also changes the parameter files.
 */
#include "results/ResultBlock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/NumberConversion.h"
#include "resources/MessageTexts.h"
#include "results/FileWriting.h"

namespace quorvane {

namespace {

// The four arrays of one network, in parameter-file order.
std::string Section(const COwnedArray& inWeights, const COwnedArray& outWeights,
                    const COwnedArray& centers, const COwnedArray& widths, std::size_t unitsN,
                    std::size_t units) {
  // A null array gives an empty line and a shorter one only the values it has, so no read passes
  // its end.
  auto line = [](const COwnedArray& a, std::size_t count) {
    return ValueLine(a.Data(), a.IsNull() ? 0 : std::min(count, a.Size()));
  };
  // Three units on 2 inputs give 6 input weights, 4 output weights, 6 centers and 3 widths.
  return "Input weights:\r\n" + line(inWeights, unitsN) + "Output weights:\r\n" +
         line(outWeights, units + 1) + "Centers:\r\n" + line(centers, unitsN) + "Width:\r\n" +
         line(widths, units);
}

}  // namespace

std::string ValueLine(const double* values, std::size_t count) {
  std::string line;
  for (std::size_t i = 0; i < count; ++i) {
    line += FormatFixed(values[i], 6);
    line += ' ';
  }
  // Drops the blank after the last value; with no values only CR LF remains.
  if (!line.empty()) line.pop_back();
  return line + "\r\n";
}

BlockWrite AppendResultBlock(const CSharedState& s, const std::string& path, std::uint32_t units,
                             std::uint32_t iterations, double error, bool withInitialConditions,
                             const ErrorReporter& report,
                             const std::optional<CFileIdentity>& created) {
  int fd = OpenToAppend(path, created);
  if (fd < 0) {
    report(kMsgResultBlockWriteFailed);
    return BlockWrite::NotOpened;
  }
  const std::string rule49(49, '/');
  const std::string rule27(27, '/');
  // Widened before multiplying, so the product is not cut to 32 bits.
  const std::size_t unitsN = static_cast<std::size_t>(units) * s.m_nInputs;
  std::string block = rule49 + "\r\n" + "total iterations: " + std::to_string(iterations) +
                      ", average sum square error: " + FormatFixed(error, 10) + "\r\n" +
                      "number of RBF units: " + std::to_string(units) + "\r\n";
  if (withInitialConditions)
    block += rule27 + "\r\nInitial Conditions\r\n" +
             Section(s.m_pInWeightsInit, s.m_pOutWeightsInit, s.m_pCentersInit, s.m_pWidthsInit,
                     unitsN, units);
  block += rule27 + "\r\nTraining Results\r\n" +
           Section(s.m_pInWeights, s.m_pOutWeights, s.m_pCenters, s.m_pWidths, unitsN, units) +
           rule49 + "\r\n\r\n\r\n";
  // One append of the whole block keeps it in one piece at the end of whatever the file holds.
  int failure = AppendWhole(fd, block);
  // The descriptor is closed even after a failed append, whose error number is then kept as the
  // reason reported.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0) return BlockWrite::Written;
  report(ResultsWriteFailedText(path, SystemReason(failure)));
  return BlockWrite::Failed;
}

}  // namespace quorvane
