#pragma once
// A test's own table of per-algorithm cases, held against the algorithm table: a row of the
// table that the test has no case for fails with the row's name, so a new algorithm asks for
// its expected behaviour instead of being skipped or read past the end of a list. Cases are
// any range of values with an `int algorithm` member.

#include <gtest/gtest.h>

#include <string>

#include "engine/training/Algorithms.h"

namespace quorvane {

// The number of rows, as the int that m_nAlgorithm is.
inline int AlgorithmCount() { return static_cast<int>(Algorithms().size()); }

// Names a test instantiated over ::testing::Range(0, AlgorithmCount()) by the row's script name.
inline std::string ScriptNameOf(const ::testing::TestParamInfo<int>& info) {
  return AlgorithmAt(info.param).scriptName;
}

template <class Cases>
::testing::AssertionResult HasCaseForEveryAlgorithm(const Cases& cases) {
  std::string missing;
  for (int algorithm = 0; algorithm < AlgorithmCount(); ++algorithm) {
    bool found = false;
    for (const auto& c : cases) found |= c.algorithm == algorithm;
    if (!found)
      missing += "\n  " + std::to_string(algorithm) + " \"" + AlgorithmAt(algorithm).name + "\"";
  }
  for (const auto& c : cases)
    if (!IsAlgorithm(c.algorithm))
      return ::testing::AssertionFailure()
             << "a case names algorithm " << c.algorithm << ", which the table does not have";
  if (missing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no case for the algorithms" << missing;
}

}  // namespace quorvane
