/*
 * Predicts from two running measurements, seconds per unit of work and the extra seconds of a
 * shared call, whether sharing beats keeping. Share reads them, and Kept or Shared refreshes them
 * once the call has run.
 */
#include "cluster/ShareChoice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quorvane {

bool CShareChoice::Share(double work, double ownWork) {
  m_retrying = false;
  if (m_always) return true;
  if (m_secondsPerWork <= 0.0) return false;
  const double kept = m_secondsPerWork * work;
  if (m_overhead < 0.0) return kept >= kFirstTry;
  if (m_secondsPerWork * ownWork + m_overhead < kept) {
    // Shared doubles the interval before the new cost is judged, so a prediction that pays resets
    // it here.
    m_retryAfter = kRetryAfter;
    return true;
  }
  if (kept < kFirstTry) return false;
  // At an interval of 16, fifteen long calls are kept and the sixteenth is shared.
  if (++m_keptLong < m_retryAfter) return false;
  m_retrying = true;
  return true;
}

void CShareChoice::Kept(double work, double seconds) {
  if (work > 0.0 && seconds > 0.0) m_secondsPerWork = seconds / work;
}

void CShareChoice::Shared(double ownWork, double ownSeconds, double seconds) {
  if (ownWork > 0.0 && ownSeconds > 0.0) m_secondsPerWork = ownSeconds / ownWork;
  // Clamped because a negative overhead would read as untried.
  m_overhead = std::max(0.0, seconds - ownSeconds);
  m_keptLong = 0;
  // A try that did not pay waits twice as long for the next.
  if (m_retrying) m_retryAfter = std::min(2 * m_retryAfter, 1 << 16);
}

bool ShareEveryCall() {
  const char* text = std::getenv("QUORVANE_MPI_SHARE");
  return text && std::strcmp(text, "always") == 0;
}

}  // namespace quorvane
