/*
 * Brings the shared settings in line with an algorithm's table row, resetting just those the row
 * does not allow.
 */
#include "session/AlgorithmChoice.h"

#include "engine/training/Algorithms.h"
#include "engine/training/CurveModes.h"

namespace quorvane {

void AdaptSettingsToAlgorithm(CSharedState& s) {
  const CWindowAdaptation& adapt = AlgorithmAt(s.m_nAlgorithm).window;
  if (!adapt.trials) s.m_nTrials = 1;
  if (!adapt.multipleCurves) s.m_nCurveMode = kOneCurve;
  if (!adapt.onlineTraining) s.m_bOnline = 0;
}

void SelectAlgorithm(CSharedState& s, int algorithm) {
  // The index is settled first, because the adaptation and the default iterations below both look
  // up their row through it.
  s.m_nAlgorithm = IsAlgorithm(algorithm) ? algorithm : kSecondOrder;
  s.m_bInitialized = 0;
  AdaptSettingsToAlgorithm(s);
  s.m_nIterations = AlgorithmAt(s.m_nAlgorithm).defaultIterations;
}

}  // namespace quorvane
