#pragma once
// What quorvane-batch writes to standard error while a run goes on: one line per finished
// trial or added unit, and, on a terminal, a live line of the current iteration and error that
// is rewritten in place at most ten times a second and wiped before any other line.

#include <chrono>
#include <ostream>
#include <string>

namespace quorvane {

class CProgressLines {
 public:
  // live: whether the live line is shown at all (a terminal, and not --quiet).
  CProgressLines(std::ostream& err, bool live) : m_err(err), m_bLive(live) {}

  // The figures as the window shows them; dropped when the last live line is too recent.
  void Live(const std::string& iteration, const std::string& error);
  // label names the trial or the unit count, such as "trial 2" or "units 3"; validation is
  // the validation error, empty without a validation set; stalled: it ended early, where its
  // matrix stayed singular.
  void Finished(const std::string& label, const std::string& iterations, const std::string& error,
                const std::string& validation, bool stalled, const std::string& time);
  // A trial or unit dropped for a matrix that stayed singular before a whole iteration.
  void Dropped(const std::string& label, const std::string& iterations, const std::string& time);
  // The network the run ended with, when it kept its best one: where it was met, such as
  // "units 3" or "trial 2, iteration 41", and its errors.
  void Kept(const std::string& where, const std::string& error, const std::string& validation);
  // Wipes the live line, so that the next output starts on a clean line.
  void EndLive();

 private:
  std::ostream& m_err;
  bool m_bLive;
  std::size_t m_nLiveWidth = 0;  // characters of the live line on screen; 0 when none
  std::chrono::steady_clock::time_point m_lastLive{};
};

}  // namespace quorvane
