#pragma once
// Patterns read from a testing file or a new data file with the number-text reader: every
// pattern line must hold exactly the given inputs and outputs, the first N numbers being the
// inputs and the rest the desired outputs. A file whose lines differ in length is refused as a
// whole, so no value is shifted into another pattern or stored outside the arrays.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/OwnedArray.h"

// Patterns held row by row: count x inputs input values, count x outputs desired outputs.
// Filled whole by ReadPatternFile; the arrays hold exactly those counts.
struct CPatternSet {
  std::size_t m_nCount = 0;
  COwnedArray m_pInputs;
  COwnedArray m_pTargets;
};

enum class PatternFileOutcome {
  Read,
  CannotOpen,
  Mismatch,  // no pattern line, or a pattern line without inputs + outputs numbers
  TooLarge,  // the arrays cannot be allocated
};

// Reads the file into set, which is left as it was unless the outcome is Read.
PatternFileOutcome ReadPatternFile(const std::string& path, std::uint32_t inputs,
                                   std::uint32_t outputs, CPatternSet& set);
