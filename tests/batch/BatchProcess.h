#pragma once
// The built quorvane-batch as a child process, as a script starts it: the arguments passed as
// they are (no shell), standard output and error into files, the stop signals at their default
// actions whatever the test runner left them at (a shell's background job inherits SIGINT
// ignored), and optionally a file size limit, so that a file growing past it fails to be
// written, as on a disk that fills up midway. SIGXFSZ is left at its default action too: the
// program must turn the limit into a write error itself. The test can watch the process,
// signal it and wait for its end; many can run at once.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch/BatchSupport.h"

namespace quorvane {

struct CProcessOutcome {
  int exit = -1;  // -1 after a signal
  std::string out;
  std::string err;
};

class CBatchProcess {
 public:
  // Starts the program; its streams go to logPrefix + ".out" and ".err".
  CBatchProcess(const std::vector<std::string>& args, const std::string& logPrefix,
                rlim_t fileSizeLimit = RLIM_INFINITY)
      : CBatchProcess({}, args, logPrefix, fileSizeLimit) {}
  // The program started by a launcher: launcher[0] (looked up in PATH) with the launcher's
  // arguments, then the program and its arguments.
  CBatchProcess(const std::vector<std::string>& launcher, const std::vector<std::string>& args,
                const std::string& logPrefix, rlim_t fileSizeLimit = RLIM_INFINITY)
      : m_outPath(logPrefix + ".out"), m_errPath(logPrefix + ".err") {
    std::vector<std::string> all = launcher;
    all.push_back(QUORVANE_BATCH_PROGRAM);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
      // Only calls that are safe between fork and exec.
      const int out = ::open(m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
        ::_exit(126);
      for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) ::signal(signal, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      if (fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }
  CBatchProcess(const CBatchProcess&) = delete;
  CBatchProcess& operator=(const CBatchProcess&) = delete;
  ~CBatchProcess() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      Wait();
    }
  }

  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }
  // Polls until the condition holds or the process has ended; false in the second case, or
  // after a generous two minutes (a sanitizer's build is slow).
  bool WaitFor(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (done()) return true;
      if (m_pid > 0 && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // True once the process has its own handler for the signal.
  bool Catches(int signal) const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigCgt:", 0) == 0)
        return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u;
    return false;
  }
  void Signal(int signal) const { ::kill(m_pid, signal); }
  // Waits for the program's end and reads its streams.
  CProcessOutcome Wait() {
    if (m_pid > 0 && ::waitpid(m_pid, &m_status, 0) == m_pid) m_pid = -1;
    CProcessOutcome outcome;
    if (m_status != -1 && WIFEXITED(m_status)) outcome.exit = WEXITSTATUS(m_status);
    outcome.out = Out();
    outcome.err = Err();
    return outcome;
  }
  // The streams so far.
  std::string Out() const { return ReadWhole(m_outPath); }
  std::string Err() const { return ReadWhole(m_errPath); }

 private:
  std::string m_outPath;
  std::string m_errPath;
  pid_t m_pid = -1;
  int m_status = -1;  // no end seen yet
};

}  // namespace quorvane
