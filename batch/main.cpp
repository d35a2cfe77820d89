// quorvane-batch: the window's commands driven from the command line through the headless host.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/StopSignals.h"
#include "platform/FileSizeSignal.h"
#if QUORVANE_MPI
#include "cluster/MpiRun.h"
#endif

using namespace quorvane;

namespace {

int Session(const std::vector<std::string>& args) {
  const CStopSignals stopSignals;
  return RunBatch(args, CBatchConsole{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1});
}

}  // namespace

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  const std::vector<std::string> args(argv + 1, argv + argc);
#if QUORVANE_MPI
  // Under mpirun rank 0 runs the session and the other ranks share its kernels.
  if (StartedByMpiLauncher()) return RunMpiProcess(argc, argv, [&] { return Session(args); });
#endif
  return Session(args);
}
