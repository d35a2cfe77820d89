/*
 * Holds the constant table that pairs each training algorithm's names and worker function with the
 * flags and defaults the rest of the program reads. Lookups go by row index and return references
 * or a span into static storage, so callers own nothing. Row order must stay in step with
 * AlgorithmIndex, as nothing here checks that the two agree.
 */
#include "engine/training/Algorithms.h"

namespace quorvane {

namespace {

// Values go by position: totals, trials, multipleCurves, onlineTraining. The four algorithms that
// do not grow the network share this set.
constexpr CWindowAdaptation kTrialWindow{false, true, true, false};
// Every flag is the reverse of kTrialWindow's.
constexpr CWindowAdaptation kGrowthWindow{true, false, false, true};

// Designated fields: a row's flags are read by name, not by their place among the others.
const CAlgorithm kTable[] = {
    {.name = "Second Order Gradient Method",
     .summaryName = "Second Order Gradient Algorithm",
     .scriptName = "sogm",
     .worker = SecondOrderThread,
     .trainsInputWeights = false,
     .growsNetwork = false,
     .usesLearningConstant = false,
     .usesMomentum = false,
     .defaultIterations = 200,
     .window = kTrialWindow},
    {.name = "Improved Second Order Method",
     .summaryName = "Improved Second Order Algorithm",
     .scriptName = "isom",
     .worker = ImprovedSecondOrderThread,
     .trainsInputWeights = true,
     .growsNetwork = false,
     .usesLearningConstant = false,
     .usesMomentum = false,
     .defaultIterations = 200,
     .window = kTrialWindow},
    {.name = "Error Correction Algorithm",
     .summaryName = "Error Correction Algorithm",
     .scriptName = "errcor",
     .worker = ErrorCorrectionThread,
     .trainsInputWeights = false,
     .growsNetwork = true,
     .usesLearningConstant = false,
     .usesMomentum = false,
     .defaultIterations = 200,
     .window = kGrowthWindow},
    {.name = "First Order Gradient Method",
     .summaryName = "First Order Gradient Method",
     .scriptName = "fogm",
     .worker = FirstOrderThread,
     .trainsInputWeights = false,
     .growsNetwork = false,
     .usesLearningConstant = true,
     .usesMomentum = true,
     .defaultIterations = 100000,
     .window = kTrialWindow},
    {.name = "Improved First Order Method",
     .summaryName = "Improved First Order Method",
     .scriptName = "ifom",
     .worker = ImprovedFirstOrderThread,
     .trainsInputWeights = true,
     .growsNetwork = false,
     .usesLearningConstant = true,
     .usesMomentum = true,
     .defaultIterations = 100000,
     .window = kTrialWindow},
};

}  // namespace

std::span<const CAlgorithm> Algorithms() { return kTable; }

// With five rows, 0 to 4 pass while -1 and 5 fail. The sign is tested before the cast to an
// unsigned type.
bool IsAlgorithm(int index) {
  return index >= 0 && static_cast<std::size_t>(index) < std::size(kTable);
}

// An index of 7 quietly gives row 0, so a caller that must notice a bad index asks IsAlgorithm
// first.
const CAlgorithm& AlgorithmAt(int index) { return kTable[IsAlgorithm(index) ? index : 0]; }

}  // namespace quorvane
