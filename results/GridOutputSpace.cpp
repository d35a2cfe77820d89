/*
 * Weighs the least a verification grid can write against the output folder's free space, and
 * refuses only when even that is too much.
 */
#include "results/GridOutputSpace.h"

#include <sys/statvfs.h>

#include <string>

#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "resources/MessageTexts.h"
#include "results/OutputLine.h"

namespace quorvane {

namespace {

// The stamped file and "output.txt" receive every line.
constexpr double kOutputFiles = 2.0;

}  // namespace

double MinimumGridOutputBytes(std::uint64_t count, std::uint32_t inputs) {
  const double line = static_cast<double>(ShortestOutputLineBytes(inputs));
  // With 2 inputs a line is 5 fields of 9 bytes plus CR LF, 47 bytes, so 1000 points need 94000.
  return kOutputFiles * static_cast<double>(count) * line;
}

bool GridOutputFits(std::uint64_t count, std::uint32_t inputs) {
  const std::string outputFolder = Host().OutputFolder();
  const std::string folder = outputFolder.empty() ? std::string(".") : outputFolder;
  struct statvfs space {};
  // A folder not created yet fails here too, and must not stop the grid.
  if (::statvfs(folder.c_str(), &space) != 0) return true;
  const double freeBytes = static_cast<double>(space.f_bavail) * space.f_frsize;
  const double needed = MinimumGridOutputBytes(count, inputs);
  if (needed <= freeBytes) return true;
  ShowError(GridOutputTooLargeText(needed, freeBytes, folder));
  return false;
}

}  // namespace quorvane
