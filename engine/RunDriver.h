#pragma once
// The trial loop that four of the five workers share: per trial re-draw (unless the network
// came from a parameter file), pack, evaluate, iterate with the stop request polled before
// every iteration and the desired error tested after it, then report times, errors, curves,
// the classification map and a results block. Returns the worker's exit code: 0 after a
// completed run, 1 after a stop, a failure, or a results file that could not be created.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/RunWindow.h"
#include "engine/TrainingStep.h"

unsigned RunTrials(CRunWindow& window, CTrainingStep& step);

// Pieces the Error Correction worker shares with the trial loop.
namespace run_parts {

// Creates the results file when the run saves results; false (after both messages and the
// run's end) when it could not be created.
bool OpenResults(CRunWindow& window, std::string& path);
// Milliseconds between two tick counts as seconds; the count wraps at 2^32.
double SecondsSince(std::uint32_t startTicks);
// Posts the error and ends the run as a stop does.
unsigned Abort(CRunWindow& window, const std::string& text);
// Runs the body (true: every trial or growth step done; false: a stop request ended it) and
// ends the run accordingly; a cancel, a singular matrix or an abort end it like a stop, the
// last two with their message. The step is finished on every way out but the normal one.
unsigned RunGuarded(CRunWindow& window, CTrainingStep& step, const std::function<bool()>& body);
// Ends the run as a stop does, without a message: the kernels were cancelled.
unsigned Cancelled(CRunWindow& window);
std::string Fixed(double value, int decimals);

}  // namespace run_parts
