#include "ui/CurvePlotModes.h"

#include <cstddef>

namespace quorvane {

namespace {

const CIterationPlotMode kIterationModes[] = {
    {false, false},  // one curve
    {false, true},   // multiple curves, one a trial
    {true, false},   // error correction: one curve, the Y range of its unit
};

const CSummaryPlotMode kSummaryModes[] = {
    {"Average Sum Square Errors vs. Number of Trials"},
    {"Average Sum Square Errors vs. Number of Trials"},  // 1 shows trials as 0 does
    {"Average Sum Square Errors vs. Number of RBF Units"},
};

template <class TRow, std::size_t N>
const TRow* RowAt(const TRow (&table)[N], int mode) {
  return mode >= 0 && static_cast<std::size_t>(mode) < N ? &table[mode] : nullptr;
}

}  // namespace

const CIterationPlotMode* IterationPlotModeAt(int mode) { return RowAt(kIterationModes, mode); }

const CSummaryPlotMode* SummaryPlotModeAt(int mode) { return RowAt(kSummaryModes, mode); }

}  // namespace quorvane
