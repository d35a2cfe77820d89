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

double IterationWork(const CRunPosition& p) {
  return p.kind == StepKind::Trial ? 1.0 : static_cast<double>(p.units) * p.units;
}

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

void CRunProgress::Start(std::uint32_t ticks) {
  *this = CRunProgress();
  m_nStartTicks = ticks;
}

void CRunProgress::StepStarted(const CStepStart& start, std::uint32_t steps,
                               std::uint32_t iterations) {
  if (m_bStepped) m_dFinishedWork += m_position.iteration * IterationWork(m_position);
  m_bStepped = true;
  m_position = CRunPosition{start.kind, start.index, steps, start.units, 0, iterations};
}

void CRunProgress::Iterated(std::uint32_t k, std::uint32_t iterations) {
  m_position.iteration = k;
  m_position.iterations = iterations;
}

double CRunProgress::WorkDone() const {
  return m_dFinishedWork + m_position.iteration * IterationWork(m_position);
}

double CRunProgress::WorkLeft() const {
  const CRunPosition& p = m_position;
  const double iterations = p.iterations;
  const double inStep = std::max(0.0, iterations - p.iteration) * IterationWork(p);
  const double later = p.steps > p.step ? p.steps - p.step - 1.0 : 0.0;
  if (p.kind == StepKind::Trial) return inStep + later * iterations;
  const double units = p.units;
  return inStep + iterations * (SumOfSquares(units + later) - SumOfSquares(units));
}

std::optional<std::uint64_t> CRunProgress::SecondsLeft(std::uint32_t now) const {
  const double done = WorkDone();
  const std::uint32_t elapsedMs = now - m_nStartTicks;
  if (!m_bStepped || done <= 0.0 || elapsedMs == 0) return std::nullopt;
  const double seconds = elapsedMs * 0.001 * (WorkLeft() / done);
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
