#pragma once
// Whether the output of a verification grid fits where it goes, asked before anything is
// written. The bound is a floor: every line takes at least ShortestOutputLineBytes
// (results/OutputLine.h), and both output files receive every line. The free space is what statvfs
// leaves an unprivileged writer in the output folder; a grid that passes may still meet a full
// disk, which the writer reports.

#include <cstdint>

namespace quorvane {

// The fewest bytes the two output files of count points on inputs inputs take.
double MinimumGridOutputBytes(std::uint64_t count, std::uint32_t inputs);

// Shows the message that states the sizes and returns false when the output of the grid cannot
// fit on the output folder's free space; true when it may (also when the space is unknown).
bool GridOutputFits(std::uint64_t count, std::uint32_t inputs);

}  // namespace quorvane
