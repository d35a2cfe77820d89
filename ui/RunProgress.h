#pragma once
// How far a training run is and how long it has left, for the window's title and the log line
// of a stopped run. Fed on the worker's thread with each step's start and tick count and each
// iteration. An iteration with H units is taken to last a + b H^2 milliseconds (a fixed cost
// per pattern, and the quasi-Hessian's, which grows with the square of the parameters), a and
// b fitted by least squares to the measured steps, each weighted by its iterations; with one
// network size, as in trials, that is the mean time of an iteration. No step is assumed to end
// early.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/training/RunWindow.h"

namespace quorvane {

struct CRunPosition {
  StepKind kind = StepKind::Trial;
  std::uint32_t step = 0;        // the trial or growth step, from 0
  std::uint32_t steps = 0;       // trials, or growth steps, of the run
  std::uint32_t units = 0;       // H of the step's network
  std::uint32_t iteration = 0;   // iterations done in the step
  std::uint32_t iterations = 0;  // iterations of every step
};

class CRunProgress {
 public:
  // A run starting, before its first step.
  void Start();
  // The step about to train at the tick count, with the run's counts as they are read for it.
  void StepStarted(const CStepStart& start, std::uint32_t steps, std::uint32_t iterations,
                   std::uint32_t ticks);
  // Iteration k of the step done, with the count of iterations as it is read now.
  void Iterated(std::uint32_t k, std::uint32_t iterations);

  // False before the first step.
  bool Stepped() const { return m_bStepped; }
  const CRunPosition& Position() const { return m_position; }
  // Whole seconds left at the tick count; none before any work is done or any time passed.
  std::optional<std::uint64_t> SecondsLeft(std::uint32_t now) const;

 private:
  // Sums over measured steps of n, n x, n x^2, d and x d, for n iterations of x = H^2 units
  // squared that took d milliseconds.
  struct CSums {
    double n = 0.0, nx = 0.0, nxx = 0.0, d = 0.0, xd = 0.0;
    void Add(double iterations, double units, double ms);
  };

  CRunPosition m_position;
  bool m_bStepped = false;
  CSums m_finished;                // of the steps before the current one
  std::uint32_t m_nStepTicks = 0;  // at the current step's start
};

// The window's title during a run: its own title, where the run is and, when known, the time
// left, as in "Quorvane - Trial 2 of 5 - Iteration 40 of 200 - 3:20 left".
std::string ProgressTitle(const std::string& title, const CRunPosition& position,
                          std::optional<std::uint64_t> secondsLeft);

// The log line of a run that stopped before its end, and where; stepped as CRunProgress says.
std::string StoppedRunLine(const CRunPosition& position, bool stepped);

// The Start/Stop button's text from a stop request until the worker has ended.
extern const char* const kStoppingButtonText;

}  // namespace quorvane
