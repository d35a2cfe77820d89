// quorvane-batch: the window's commands driven from the command line through the headless host.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/StopSignals.h"

using namespace quorvane;

int main(int argc, char** argv) {
  const CStopSignals stopSignals;
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunBatch(args, CBatchConsole{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1});
}
