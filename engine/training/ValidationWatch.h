#pragma once
// Follows a run's networks for its generalisation settings (engine/Generalisation.h): the
// validation error of each network shown to it, evaluated as the training error is; the
// patience count since the last new lowest validation error (with an improvement tolerance,
// only once the first improvement was met); and a copy of the best network, put back into the
// state's arrays at the run's end; a network whose error is not finite is never kept. Keeping the
// last network copies nothing, unless the run may drop trials (singular-matrix recovery): it then
// keeps a copy of the best trial's final network, for a run that dropped one ends with the best
// trial it did not drop. Used on the worker's thread only; the validation set must match the
// network's inputs.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/training/Generalisation.h"
#include "engine/training/RunWindow.h"
#include "model/DoubleArray.h"
#include "model/SharedState.h"

namespace quorvane {

class CValidationWatch {
 public:
  struct CNetworkCopy {
    std::uint32_t units = 0;
    std::vector<double> inWeights, outWeights, widths, centers;
  };
  // Following drops: what was kept before the current step first kept a network of its own.
  struct CKeptBefore {
    std::optional<CKeptStep> kept;
    double best = 0.0;
    CNetworkCopy copy;
  };
  // All the watch has followed, for a run taken up again (engine/RunSnapshot.h).
  struct CSaved {
    CKeptStep step;
    std::vector<double> history, errors;
    double lowest = 0.0;
    std::uint32_t sinceLowest = 0;
    bool counting = false, improved = false;
    double best = 0.0;
    std::optional<CKeptStep> kept;
    CNetworkCopy copy;
    bool followDrops = false, stepKept = false, stepDropped = false, anyDropped = false;
    CKeptBefore before;
  };

  explicit CValidationWatch(const CGeneralisation& settings) : m_settings(settings) {}

  CSaved Saved() const;
  // Takes up what Saved gave, in a watch of the same settings.
  void Resume(const CSaved& saved);

  bool Validates() const { return m_settings.Validates(); }

  // A trial or growth step starts: its validation history empties; restartPatience starts the
  // patience count over (every trial; growth counts across its steps).
  void StartStep(StepKind kind, std::uint32_t index, std::uint32_t units, bool restartPatience);
  // The validation error of the state's network arrays, added to the step's history; none
  // without a validation set.
  std::optional<double> Record(const CSharedState& s);
  // Shows the network after `iteration` of the step with its training error and, with a
  // validation set, the validation error Record gave it: with a validation set it counts for
  // patience and may become the best. True once the patience is spent.
  bool Consider(const CSharedState& s, std::uint32_t iteration, double error,
                std::optional<double> validationError);
  // The step's end: its validation error joins the run's list; without a validation set, a
  // run that keeps the best network keeps the step of the lowest final training error.
  void EndStep(const CSharedState& s, std::uint32_t iterations, double error,
               std::optional<double> validationError);
  // Puts the best network back into the state's arrays and says where it was met; none when
  // the run keeps the last network (and dropped no trial), met no best, or the arrays cannot
  // be had.
  std::optional<CKeptStep> Restore(CSharedState& s) const;

  // From the run's start, when its trials may be dropped: the best trial is followed by its
  // final errors (validation error first) even when the run keeps the last network.
  void FollowDrops() { m_bFollowDrops = true; }
  // Before EndStep, the current step is dropped: nothing it showed can be kept, and what was
  // kept before it is the best again.
  void DropStep();

  const CDoubleArray& History() const { return m_history; }
  const CDoubleArray& Errors() const { return m_errors; }

 private:
  void Keep(const CSharedState& s, std::uint32_t iteration, double error,
            std::optional<double> validationError);

  CGeneralisation m_settings;
  CKeptStep m_step;  // the current step, with the iteration and figures filled in on keeping
  CDoubleArray m_history;
  CDoubleArray m_errors;
  double m_dLowest = 0.0;  // the lowest validation error since the patience count started
  std::uint32_t m_nSinceLowest = 0;
  bool m_bCounting = false;  // m_dLowest holds a value
  bool m_bImproved = false;  // a new lowest was met since the count started
  double m_dBest = 0.0;      // what the kept network was chosen by
  std::optional<CKeptStep> m_kept;
  CNetworkCopy m_copy;

  bool m_bFollowDrops = false;
  bool m_bStepKept = false;     // the current step has kept a network; m_before holds the last
  bool m_bStepDropped = false;  // the current step is dropped
  bool m_bAnyDropped = false;
  CKeptBefore m_before;
};

}  // namespace quorvane
