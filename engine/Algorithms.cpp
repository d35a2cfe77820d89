/*
 * Holds the fixed table of training methods, each row joining names, a worker function and its
 * settings, and looks rows up by index. The lookup falls back to the first row for an index
 * outside the table.
 */
#include "engine/Algorithms.h"

namespace quorvane {

namespace {

constexpr CWindowAdaptation kTrialWindow{false, true, true, false};
constexpr CWindowAdaptation kGrowthWindow{true, false, false, true};

// A row's position is its index, so reordering rows changes which method an index selects, and the
// first row is also the fallback.
const CAlgorithm kTable[] = {
    {"Second Order Gradient Method", "Second Order Gradient Algorithm", "sogm", SecondOrderThread,
     false, false, false, 200, kTrialWindow},
    {"Improved Second Order Method", "Improved Second Order Algorithm", "isom",
     ImprovedSecondOrderThread, true, false, false, 200, kTrialWindow},
    {"Error Correction Algorithm", "Error Correction Algorithm", "errcor", ErrorCorrectionThread,
     false, true, false, 200, kGrowthWindow},
    {"First Order Gradient Method", "First Order Gradient Method", "fogm", FirstOrderThread, false,
     false, true, 100000, kTrialWindow},
    {"Improved First Order Method", "Improved First Order Method", "ifom", ImprovedFirstOrderThread,
     true, false, true, 100000, kTrialWindow},
};

}  // namespace

std::span<const CAlgorithm> Algorithms() { return kTable; }

bool IsAlgorithm(int index) {
  // The sign is tested before the cast; with five rows, 0 to 4 pass and 5 or -1 fail.
  return index >= 0 && static_cast<std::size_t>(index) < std::size(kTable);
}

const CAlgorithm& AlgorithmAt(int index) { return kTable[IsAlgorithm(index) ? index : 0]; }

}  // namespace quorvane
