/*
 * Judges a run's networks as they pass and holds a copy of the chosen one, with the previous
 * choice set aside while drops are followed. Within a step StartStep comes first, Record's result
 * is handed on to Consider, and EndStep closes the step. When the best network is wanted and there
 * is a validation set, the choice falls in Consider; in the other cases that keep a copy it falls
 * in EndStep, and both store through Keep. Patience runs beside that choice on its own figure,
 * m_dLowest, so stopping and keeping need not agree on a network.
 */
#include "engine/training/ValidationWatch.h"

#include <cmath>
#include <cstring>

#include "engine/kernels/Evaluation.h"
#include "engine/training/StateOperations.h"
#include "engine/training/TrainingStep.h"

namespace quorvane {

namespace {

void CopyValues(const COwnedArray& from, std::size_t count, std::vector<double>& to) {
  try {
    to.assign(from.Data(), from.Data() + count);
  } catch (const std::bad_alloc&) {
    RequireMemory(false);
  }
}

bool Restored(const std::vector<double>& from, COwnedArray& to) {
  if (!to.Allocate(from.size())) return false;
  // An empty vector's data() may be null, and memcpy must not be given a null pointer even for
  // zero bytes.
  if (!from.empty()) std::memcpy(to.Data(), from.data(), from.size() * sizeof(double));
  return true;
}

}  // namespace

CValidationWatch::CSaved CValidationWatch::Saved() const {
  // The values are matched to CSaved's members by position. Several neighbours share a type, the
  // four flags before m_before for one, so a swapped pair would still compile.
  return {m_step,         m_history.Values(), m_errors.Values(), m_dLowest,     m_nSinceLowest,
          m_bCounting,    m_bImproved,        m_dBest,           m_kept,        m_copy,
          m_bFollowDrops, m_bStepKept,        m_bStepDropped,    m_bAnyDropped, m_before};
}

void CValidationWatch::Resume(const CSaved& saved) {
  m_step = saved.step;
  m_history.RemoveAll();
  for (double value : saved.history) m_history.Add(value);
  m_errors.RemoveAll();
  for (double value : saved.errors) m_errors.Add(value);
  m_dLowest = saved.lowest;
  m_nSinceLowest = saved.sinceLowest;
  m_bCounting = saved.counting;
  m_bImproved = saved.improved;
  m_dBest = saved.best;
  m_kept = saved.kept;
  m_copy = saved.copy;
  m_bFollowDrops = saved.followDrops;
  m_bStepKept = saved.stepKept;
  m_bStepDropped = saved.stepDropped;
  m_bAnyDropped = saved.anyDropped;
  m_before = saved.before;
}

void CValidationWatch::StartStep(StepKind kind, std::uint32_t index, std::uint32_t units,
                                 bool restartPatience) {
  m_step = CKeptStep{kind, index, units, 0, 0.0, std::nullopt};
  m_history.RemoveAll();
  m_bStepKept = false;
  m_bStepDropped = false;
  // m_dLowest needs no reset: while m_bCounting is false, the next Consider overwrites it before
  // reading it.
  if (restartPatience) {
    m_bCounting = false;
    m_bImproved = false;
    m_nSinceLowest = 0;
  }
}

std::optional<double> CValidationWatch::Record(const CSharedState& s) {
  if (!Validates()) return std::nullopt;
  // The validation set carries no weights: its error is the plain average over its patterns.
  const double error = ComputeError(m_settings.validation, NetworkOf(s));
  m_history.Add(error);
  return error;
}

bool CValidationWatch::Consider(const CSharedState& s, std::uint32_t iteration, double error,
                                std::optional<double> validationError) {
  if (!validationError) return false;
  const double v = *validationError;
  // A network whose validation error is not finite is never the best, however early it came.
  if (m_settings.keep == KeptNetwork::Best && std::isfinite(v) && (!m_kept || v < m_dBest)) {
    m_dBest = v;
    Keep(s, iteration, error, validationError);
  }
  // A tolerance of 0.1 asks for a drop of a tenth: with the lowest at 0.50, 0.46 is no improvement
  // but 0.44 is. The lowest itself stays at 0.50 until then, so small gains add up against it.
  const double tolerance = m_settings.improvementTolerance;
  if (!m_bCounting) {
    // A validation error that is no number never becomes the lowest.
    m_bCounting = v == v;
    m_dLowest = v;
    // While only NaN has been met, each further one uses up patience if there is no tolerance;
    // with a tolerance the count stays at 0.
    m_nSinceLowest = m_bCounting || tolerance > 0.0 ? 0 : m_nSinceLowest + 1;
  } else if (tolerance > 0.0 ? v < m_dLowest * (1.0 - tolerance) : v < m_dLowest) {
    m_dLowest = v;
    m_nSinceLowest = 0;
    m_bImproved = true;
  } else if (tolerance == 0.0 || m_bImproved) {
    // A NaN met after counting began lands here too, since it compares less than nothing.
    ++m_nSinceLowest;
  }
  // Patience 0 switches stopping off. With patience 3 and no tolerance, errors 0.50, 0.60, 0.55,
  // 0.52 count 0, 1, 2, 3, and the fourth returns true.
  return m_settings.patience != 0 && m_nSinceLowest >= m_settings.patience;
}

void CValidationWatch::EndStep(const CSharedState& s, std::uint32_t iterations, double error,
                               std::optional<double> validationError) {
  if (validationError) m_errors.Add(*validationError);
  // The error of a dropped step has joined the run's list by now; only its network is passed over.
  if (m_bStepDropped) return;
  if (m_bFollowDrops && m_settings.keep == KeptNetwork::Last) {
    const double by = validationError.value_or(error);
    if (std::isfinite(by) && (!m_kept || by < m_dBest)) {
      m_dBest = by;
      Keep(s, iterations, error, validationError);
    }
    return;
  }
  // With a validation set Consider has already chosen within the step, and a training error must
  // not compete with validation errors in m_dBest.
  if (Validates() || m_settings.keep != KeptNetwork::Best) return;
  if (std::isfinite(error) && (!m_kept || error < m_dBest)) {
    m_dBest = error;
    Keep(s, iterations, error, std::nullopt);
  }
}

void CValidationWatch::Keep(const CSharedState& s, std::uint32_t iteration, double error,
                            std::optional<double> validationError) {
  if (m_bFollowDrops && !m_bStepKept) {
    // The copy it replaces is the best again should this step be dropped.
    m_before = {m_kept, m_dBest, std::move(m_copy)};
    m_copy = {};
    // Later keeps of the same step skip this block; otherwise they would set aside a network of
    // the step itself.
    m_bStepKept = true;
  }
  // The lengths come from the network's shape. With 4 units, 2 inputs and 1 output, 8 input
  // weights, 5 output weights (one is the bias), 4 widths and 8 center values are copied.
  const std::size_t h = s.m_nUnits;
  const std::size_t n = s.m_nInputs;
  m_copy.units = s.m_nUnits;
  CopyValues(s.m_pInWeights, h * n, m_copy.inWeights);
  CopyValues(s.m_pOutWeights, (h + 1) * s.m_nOutputs, m_copy.outWeights);
  CopyValues(s.m_pWidths, h, m_copy.widths);
  CopyValues(s.m_pCenters, h * n, m_copy.centers);
  m_kept = m_step;
  m_kept->units = s.m_nUnits;
  m_kept->iteration = iteration;
  m_kept->error = error;
  m_kept->validationError = validationError;
}

void CValidationWatch::DropStep() {
  m_bStepDropped = true;
  m_bAnyDropped = true;
  if (!m_bStepKept) return;
  m_kept = m_before.kept;
  m_dBest = m_before.best;
  m_copy = std::move(m_before.copy);
  m_bStepKept = false;
}

std::optional<CKeptStep> CValidationWatch::Restore(CSharedState& s) const {
  if (!m_kept) return std::nullopt;
  if (m_settings.keep == KeptNetwork::Last && !m_bAnyDropped) return std::nullopt;
  // All four arrays are built before the state is touched, so a failed allocation leaves the
  // trained network whole.
  COwnedArray inWeights, outWeights, widths, centers;
  if (!Restored(m_copy.inWeights, inWeights) || !Restored(m_copy.outWeights, outWeights) ||
      !Restored(m_copy.widths, widths) || !Restored(m_copy.centers, centers))
    return std::nullopt;
  s.m_pInWeights = std::move(inWeights);
  s.m_pOutWeights = std::move(outWeights);
  s.m_pWidths = std::move(widths);
  s.m_pCenters = std::move(centers);
  s.m_nUnits = m_copy.units;
  // Growth places its next unit (online) from the outputs of the network it continues.
  if (!s.m_pOutputs.IsNull() && s.m_pOutputs.Size() >= s.m_nPatterns) ComputeOutputsAndError(s);
  return m_kept;
}

}  // namespace quorvane
