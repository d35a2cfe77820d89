#pragma once
// A program run as a child process, the way a script runs it: the arguments passed as they are
// (no shell), standard input empty, both output streams captured in files of a log folder, and
// a guard that kills a child that has not ended in time, so a hang fails the test instead of
// stopping it. The outcome holds the child's peak resident memory as the system counted it.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch/BatchSupport.h"

namespace quorvane {

struct CChildOutcome {
  int exit = -1;          // the exit status; -1 when a signal ended the child
  int signal = 0;         // the signal that ended it, 0 when it exited
  bool timedOut = false;  // the guard killed it
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // maximum resident set size
};

// Runs command[0] (looked up in PATH) with the rest as its arguments; logs go to the folder.
inline CChildOutcome RunChild(const std::vector<std::string>& command, const std::string& logs,
                              std::chrono::seconds limit = std::chrono::seconds(60)) {
  const std::string outPath = logs + "/child-stdout.log", errPath = logs + "/child-stderr.log";
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  CChildOutcome outcome;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec in a process with threads.
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  for (int fd : {in, out, err}) ::close(fd);
  if (pid < 0) return outcome;

  int status = 0;
  struct rusage usage {};
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() >= giveUp) {
      outcome.timedOut = true;
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) outcome.exit = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.peakKilobytes = usage.ru_maxrss;
  outcome.out = ReadWhole(outPath);
  outcome.err = ReadWhole(errPath);
  return outcome;
}

}  // namespace quorvane
