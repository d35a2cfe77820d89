#pragma once
// One algorithm's work inside a trial or growth step: preparation after the vector is packed,
// the evaluation of the network, one iteration at a time, and the clean-up. Failures that end
// the run throw: CTrainingFailure with its reason, the LU decomposition's CSingularMatrixError,
// or CTrainingCancelled when the window closes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/training/RunWindow.h"
#include "model/DoubleArray.h"
#include "model/OwnedArray.h"
#include "model/SharedState.h"

namespace quorvane {

class CTrainingFailure : public std::runtime_error {
 public:
  explicit CTrainingFailure(RunFailure reason, CFailureDetail detail = {})
      : std::runtime_error("the training run failed"), m_reason(reason), m_detail(detail) {}
  RunFailure Reason() const { return m_reason; }
  const CFailureDetail& Detail() const { return m_detail; }

 private:
  RunFailure m_reason;
  CFailureDetail m_detail;
};

// Throws CTrainingFailure for lack of memory unless ok.
void RequireMemory(bool ok);
// The bytes a step's arrays may take in all while the given bytes of them are held already, as
// CRunWindow::MemoryForArrays answers it; empty when nothing limits them. An empty function
// checks nothing.
using CMemoryRoom = std::function<std::optional<double>(double heldBytes)>;

// Throws like RequireMemory, with m_nParams as the failure's matrix order, unless the three
// M x M matrices of a second-order iteration (m_pHessian, m_pHessianInv and savedHessian, as
// held now) and a build's work fit in `room`: their pages are only touched later, where running
// out would end the program (a cgroup's limit kills it) instead of the run.
void RequireMatrixMemory(const CMemoryRoom& room, const CSharedState& s,
                         const COwnedArray& savedHessian);
// Whether those arrays fit with `extra` doubles more, of which `extraHeld` are held now.
bool MatrixMemoryFits(const CMemoryRoom& room, const CSharedState& s,
                      const COwnedArray& savedHessian, double extra, double extraHeld);
// Throws like RequireMemory unless a gradient build's work fits, as RequireMatrixMemory checks.
void RequireWorkMemory(const CMemoryRoom& room, const CSharedState& s);

class CTrainingStep {
 public:
  virtual ~CTrainingStep() = default;
  // After PackParams, before the first evaluation of the trial.
  virtual void Prepare(CSharedState& s) = 0;
  // The error of the network arrays as this algorithm evaluates it.
  virtual double Evaluate(CSharedState& s) = 0;
  // Iteration k: history[k] is 0 on entry and holds the error after the step on return.
  virtual void Iterate(CSharedState& s, CDoubleArray& history, std::size_t k) = 0;
  // End of the trial, also on the stop path.
  virtual void Finish() = 0;
  // What the step carries from one iteration to the next (engine/RunSnapshot.h), and taking it
  // up again after Prepare in a run that continues from it.
  virtual std::vector<double> SavedState() const { return {}; }
  virtual void ResumeState(const std::vector<double>& saved) { static_cast<void>(saved); }

  // A of the weight decay (engine/WeightDecay.h) for the whole run; 0 leaves the steps as
  // they are.
  void SetWeightDecay(double decay) { m_dWeightDecay = decay; }
  // Whether a step that meets a singular damped matrix raises its damping and tries again
  // (CRunSettings::recoverSingular); one that still cannot go on, or whose every damping left
  // an error that is no number, puts the network of the iteration's start back and throws
  // CSingularMatrixError as always.
  void SetSingularRecovery(bool recover) { m_bRecoverSingular = recover; }
  // What the step's large arrays may take (RequireMatrixMemory, RequireWorkMemory); without it
  // they are not checked.
  void SetMemoryRoom(CMemoryRoom room) { m_memoryRoom = std::move(room); }

 protected:
  double m_dWeightDecay = 0.0;
  bool m_bRecoverSingular = false;
  CMemoryRoom m_memoryRoom;
};

}  // namespace quorvane
