#pragma once
// The five training workers, one per algorithm in list order. Each runs on its own thread with
// the window as its only argument and returns 0 after a completed run and 1 after a stop, a
// failure, or a results file that could not be created.

#include "engine/training/RunWindow.h"

namespace quorvane {

unsigned SecondOrderThread(CRunWindow& window);
unsigned ImprovedSecondOrderThread(CRunWindow& window);
unsigned ErrorCorrectionThread(CRunWindow& window);
unsigned FirstOrderThread(CRunWindow& window);
unsigned ImprovedFirstOrderThread(CRunWindow& window);

using TrainingThread = unsigned (*)(CRunWindow&);

}  // namespace quorvane
