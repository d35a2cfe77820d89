#pragma once
// One algorithm's work inside a trial or growth step: preparation after the vector is packed,
// one iteration at a time, and the clean-up. Failures that end the run throw: CTrainingAbort
// with the text to show, or the LU decomposition's CSingularMatrixError.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "model/DoubleArray.h"
#include "model/SharedState.h"

class CTrainingAbort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by the long kernels when m_bCancelKernels is set: the run ends as a stop does, without
// a message. It is not a CTrainingAbort, whose text the run shows.
class CTrainingCancelled : public std::runtime_error {
 public:
  CTrainingCancelled() : std::runtime_error("training cancelled") {}
};

// Throws CTrainingCancelled when the state's cancel flag is set.
void ThrowIfCancelled(const CSharedState& s);

// Throws CTrainingAbort with the out-of-memory message unless ok.
void RequireMemory(bool ok);
// Throws like RequireMemory unless the three M x M matrices of a second-order iteration fit in
// half the machine's memory: their pages are only touched later, where running out would
// end the program instead of the run.
void RequireMatrixMemory(std::uint64_t m);
extern const char* const kMsgTrainingMemory;

class CTrainingStep {
 public:
  virtual ~CTrainingStep() = default;
  // After PackParams, before the first evaluation of the trial.
  virtual void Prepare(CSharedState& s) = 0;
  // Iteration k: history[k] is 0 on entry and holds the error after the step on return.
  virtual void Iterate(CSharedState& s, CDoubleArray& history, std::size_t k) = 0;
  // End of the trial, also on the stop path.
  virtual void Finish() = 0;
};
