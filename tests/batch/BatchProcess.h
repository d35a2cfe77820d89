#pragma once
// The built quorvane-batch as a child process that a test starts and waits for: the arguments
// passed as they are (no shell), standard output and error into files, and optionally a file
// size limit with SIGXFSZ ignored, so that a file growing past it fails to be written, as on a
// disk that fills up midway. Many can run at once.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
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
      : m_outPath(logPrefix + ".out"), m_errPath(logPrefix + ".err") {
    std::vector<std::string> all = {QUORVANE_BATCH_PROGRAM};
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
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      if (fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      ::execv(argv[0], argv.data());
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
  void Signal(int signal) const { ::kill(m_pid, signal); }
  // Waits for the program's end and reads its streams.
  CProcessOutcome Wait() {
    CProcessOutcome outcome;
    int status = 0;
    if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status))
      outcome.exit = WEXITSTATUS(status);
    m_pid = -1;
    outcome.out = ReadWhole(m_outPath);
    outcome.err = ReadWhole(m_errPath);
    return outcome;
  }

 private:
  std::string m_outPath;
  std::string m_errPath;
  pid_t m_pid = -1;
};

}  // namespace quorvane
