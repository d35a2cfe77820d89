#pragma once
// What a batch run ended with, for a table of many runs: the figures and files it reported.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

struct CRunFigures {
  std::string error;                   // the final error as printed; empty when none was printed
  std::string validationError;         // that network's validation error, with a validation set
  std::optional<std::uint32_t> units;  // H of the network the run ends with
  std::uint64_t iterations = 0;        // performed in all, over every trial or unit
  // The files of this run written whole, in order; not "output.txt", which holds whichever
  // verification into the folder came last.
  std::vector<std::string> files;
};

}  // namespace quorvane
