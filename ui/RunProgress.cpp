/*
 * Turns step starts and iteration counts into a time estimate and the texts that show it. Finished
 * steps are folded into running sums; the current step stays in the position until the next one
 * starts. SecondsLeft fits the cost model to both, and the text functions work only from the
 * values handed to them.
 */
#include "ui/RunProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorvane {

const char* const kStoppingButtonText = "Stopping...";

namespace {

// Longer estimates are shown as this many seconds (99999:59:59).
constexpr double kMaxSecondsLeft = 99999.0 * 3600.0 + 3599.0;

// 1^2 + 2^2 + ... + n^2.
double SumOfSquares(double n) { return n * (n + 1.0) * (2.0 * n + 1.0) / 6.0; }

// Minutes are padded only after hours: 200 gives "3:20", 3661 gives "1:01:01".
std::string Clock(std::uint64_t seconds) {
  char text[32];
  const auto hours = static_cast<unsigned long long>(seconds / 3600);
  const auto minutes = static_cast<unsigned>(seconds / 60 % 60);
  const auto rest = static_cast<unsigned>(seconds % 60);
  if (hours != 0)
    std::snprintf(text, sizeof text, "%llu:%02u:%02u", hours, minutes, rest);
  else
    std::snprintf(text, sizeof text, "%u:%02u", minutes, rest);
  return text;
}

// For a growth step with 5 units at step 2 of 10, the largest size is 5 - 2 - 1 + 10 = 12.
std::string StepText(const CRunPosition& p, bool capital) {
  const std::string of = " of " + std::to_string(p.steps);
  if (p.kind == StepKind::Trial)
    return (capital ? "Trial " : "trial ") + std::to_string(p.step + 1) + of;
  // The network's size: the units it had before the run's first step, plus one per step.
  const std::uint64_t maxUnits = std::uint64_t{p.units} - p.step - 1 + p.steps;
  return (capital ? "RBF Unit " : "RBF unit ") + std::to_string(p.units) + " of " +
         std::to_string(maxUnits);
}

}  // namespace

void CRunProgress::CSums::Add(double iterations, double units, double ms) {
  const double x = units * units;
  n += iterations;
  nx += iterations * x;
  nxx += iterations * x * x;
  d += ms;
  xd += x * ms;
}

void CRunProgress::Start() { *this = CRunProgress(); }

void CRunProgress::StepStarted(const CStepStart& start, std::uint32_t steps,
                               std::uint32_t iterations, std::uint32_t ticks) {
  // The finished step must be added before m_position and m_nStepTicks are overwritten. The
  // unsigned difference stays right when the tick count wraps once.
  if (m_bStepped)
    m_finished.Add(m_position.iteration, m_position.units,
                   static_cast<std::uint32_t>(ticks - m_nStepTicks));
  m_bStepped = true;
  m_nStepTicks = ticks;
  m_position = CRunPosition{start.kind, start.index, steps, start.units, 0, iterations};
}

void CRunProgress::Iterated(std::uint32_t k, std::uint32_t iterations) {
  m_position.iteration = k;
  m_position.iterations = iterations;
}

std::optional<std::uint64_t> CRunProgress::SecondsLeft(std::uint32_t now) const {
  if (!m_bStepped) return std::nullopt;
  const CRunPosition& p = m_position;
  // The running step goes into a copy, so repeated calls don't count it twice.
  CSums s = m_finished;
  s.Add(p.iteration, p.units, static_cast<std::uint32_t>(now - m_nStepTicks));
  if (s.n <= 0.0 || s.d <= 0.0) return std::nullopt;
  // Milliseconds of an iteration: a + b H^2, by weighted least squares.
  const double det = s.n * s.nxx - s.nx * s.nx;
  // With a single network size det is zero but for rounding, hence the relative threshold. 100
  // iterations at H = 1 in 300 ms and 100 at H = 2 in 600 ms give b = 1 and a = 2.
  double b = det > 1e-9 * s.n * s.nxx ? (s.n * s.xd - s.nx * s.d) / det : 0.0;
  if (b < 0.0) b = 0.0;
  double a = (s.d - b * s.nx) / s.n;
  // A negative fixed cost is replaced by a fit through the origin; b and nx are positive here, so
  // nxx is not zero.
  if (a < 0.0) {
    a = 0.0;
    b = s.xd / s.nxx;
  }
  const double units = p.units;
  const double iterations = p.iterations;
  // The iteration count can be read anew during a step, so it may fall below those done.
  const double inStep = std::max(0.0, iterations - p.iteration) * (a + b * units * units);
  // The comparison keeps the unsigned subtraction from wrapping. With 3 units and 2 later steps,
  // the squares below add 55 - 14 = 41, which is 16 + 25.
  const double later = p.steps > p.step ? p.steps - p.step - 1.0 : 0.0;
  // Trials keep their network's size; each growth step adds a unit.
  const double laterMs =
      p.kind == StepKind::Trial
          ? later * iterations * (a + b * units * units)
          : iterations * (later * a + b * (SumOfSquares(units + later) - SumOfSquares(units)));
  const double seconds = (inStep + laterMs) * 0.001;
  // Capped before the cast, so the value fits the integer.
  return static_cast<std::uint64_t>(std::min(std::round(seconds), kMaxSecondsLeft));
}

std::string ProgressTitle(const std::string& title, const CRunPosition& position,
                          std::optional<std::uint64_t> secondsLeft) {
  std::string text = title + " - " + StepText(position, true) + " - Iteration " +
                     std::to_string(position.iteration) + " of " +
                     std::to_string(position.iterations);
  if (secondsLeft) text += " - " + Clock(*secondsLeft) + " left";
  return text;
}

std::string StoppedRunLine(const CRunPosition& position, bool stepped) {
  if (!stepped) return "Training stopped.";
  const std::string where = position.kind == StepKind::Trial ? "in " : "at ";
  const std::uint32_t k = position.iteration;
  return "Training stopped " + where + StepText(position, false) + " after " + std::to_string(k) +
         (k == 1 ? " iteration." : " iterations.");
}

}  // namespace quorvane
