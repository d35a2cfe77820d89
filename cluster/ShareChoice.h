#pragma once
// Whether rank 0 shares a kernel call with the other ranks or keeps it, from what the run's
// earlier calls of that kernel measured: rank 0's own time per unit of work, and what a shared
// call cost beyond rank 0's own part (its messages, the servers' wake-ups, the slowest share).
// A call is shared when that cost plus rank 0's part is below the call kept whole; the bits
// are the same either way. The first calls are kept, to measure rank 0's speed; sharing is
// first tried once a call would take kFirstTry here, so a small fit never pays for a try. One
// shared call's cost can mislead (the servers' first call allocates and faults its memory in,
// another job may share a host for a while), so a kernel kept for what sharing cost is tried
// again after kRetryAfter such calls, and after twice as many each time the try does not pay.

namespace quorvane {

class CShareChoice {
 public:
  // Local time from which an untried kernel is shared once, to measure what sharing costs.
  static constexpr double kFirstTry = 0.02;
  // Calls of at least kFirstTry kept for what sharing cost before sharing is tried again.
  static constexpr int kRetryAfter = 16;

  // always: every call shared, whatever it costs (QUORVANE_MPI_SHARE=always).
  explicit CShareChoice(bool always) : m_always(always) {}

  // Whether a call of `work` units, of which rank 0 does `ownWork` when it is shared, goes to
  // the other ranks.
  bool Share(double work, double ownWork);
  // A call kept here: its work and seconds.
  void Kept(double work, double seconds);
  // A shared call: rank 0's part's work and seconds, and the whole call's seconds.
  void Shared(double ownWork, double ownSeconds, double seconds);

 private:
  bool m_always;
  double m_secondsPerWork = 0.0;  // rank 0's, as last measured; 0 before any
  double m_overhead = -1.0;       // a shared call's seconds beyond rank 0's part; < 0 untried
  int m_keptLong = 0;             // calls of kFirstTry or more kept for it since the last share
  int m_retryAfter = kRetryAfter;
  bool m_retrying = false;  // the call shared last was such a try
};

// QUORVANE_MPI_SHARE=always shares every kernel call; anything else lets rank 0 choose.
bool ShareEveryCall();

}  // namespace quorvane
