#pragma once
// The five training algorithms, one row each in the order of the window's algorithm list:
// m_nAlgorithm is a row's index. Everything that asks which algorithm runs (the worker, the
// parameter layout, the window's fields, dialogs and texts, the names scripts use) reads this
// table, so an algorithm is added here and in its own worker file.

#include <cstdint>
#include <span>

#include "engine/training/TrainingThreads.h"

namespace quorvane {

// How the main window adapts its controls when the algorithm is selected.
struct CWindowAdaptation {
  bool totals;          // the run's figures are totals over growth steps, not trial averages
  bool trials;          // Number of Trials can be set; otherwise it is 1
  bool multipleCurves;  // Multiple Curves can be chosen; otherwise One Curve holds
  bool onlineTraining;  // the Online Training box is offered after a run
};

struct CAlgorithm {
  const char* name;         // as the algorithm list shows it
  const char* summaryName;  // as the parameter summary names it
  const char* scriptName;   // as a script names it (quorvane-batch --algorithm)
  TrainingThread worker;
  bool trainsInputWeights;          // the packed vector holds the input weights
  bool growsNetwork;                // adds units one at a time: its own dialog, no trials
  bool usesLearningConstant;        // steps by m_dLearningConst; the summary shows it
  bool usesMomentum;                // carries m_dMomentum of the last change; the summary shows it
  std::uint32_t defaultIterations;  // Number of Iterations set on selecting it
  CWindowAdaptation window;
};

// The rows' indices, for the code that names one algorithm.
enum AlgorithmIndex : int {
  kSecondOrder,
  kImprovedSecondOrder,
  kErrorCorrection,
  kFirstOrder,
  kImprovedFirstOrder,
};

// Every row, in list order.
std::span<const CAlgorithm> Algorithms();
// Whether the index names a row.
bool IsAlgorithm(int index);
// The row of an index; an index outside the table gets the first row.
const CAlgorithm& AlgorithmAt(int index);

}  // namespace quorvane
