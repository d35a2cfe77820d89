#pragma once
// quorvane-batch as a function: the arguments after the program's name in, the exit status
// out (0 success, 1 a command reported an error, 2 unusable arguments, 3 a run's error stopped
// being a finite number, 128 plus the signal's number after a stop signal), everything else
// written to the two streams. main is a thin wrapper around it.

#include <ostream>
#include <string>
#include <vector>

namespace quorvane {

constexpr int kBatchSucceeded = 0;
constexpr int kBatchFailed = 1;
constexpr int kBatchUnusable = 2;
constexpr int kBatchErrorNotFinite = 3;

// Where a session writes: its standard output and error, and whether the error stream is a
// terminal. Both streams must outlive the session.
struct CBatchConsole {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;  // the live progress line is drawn only on a terminal
};

// Runs the whole session on the calling thread, which becomes the window's thread. The
// process must not have another host set while it runs.
int RunBatch(const std::vector<std::string>& args, const CBatchConsole& console);

}  // namespace quorvane
