#pragma once
// The built quorvane-batch as a child process, as a script starts it: standard output and
// error go to files in a folder of the test's, and the test can watch it, signal it and wait
// for its exit status. The stop signals start at their default actions, whatever the test
// runner left them at (a shell's background job inherits SIGINT ignored).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"

extern char** environ;

namespace quorvane {

class CBatchProcess {
 public:
  CBatchProcess(const CTempFolder& logs, const std::vector<std::string>& args)
      : m_out(logs.Path() + "/stdout.log"), m_err(logs.Path() + "/stderr.log") {
    std::vector<std::string> words = {QUORVANE_BATCH_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, m_out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, m_err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&m_pid, argv[0], &files, &attributes, argv.data(), environ) != 0) m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
  }
  ~CBatchProcess() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, &m_status, 0);
    }
  }
  CBatchProcess(const CBatchProcess&) = delete;
  CBatchProcess& operator=(const CBatchProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  // Polls until the condition holds or the process has ended; false in the second case, or
  // after a generous two minutes (a sanitizer's build is slow).
  bool WaitFor(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (done()) return true;
      if (::waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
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
  // Waits for the end: the exit status, or -1 when a signal ended the process. A process that
  // has not ended after a generous two minutes is killed.
  int Wait() {
    if (m_pid > 0) WaitFor([] { return false; });  // returns when the process has ended
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      if (::waitpid(m_pid, &m_status, 0) == m_pid) m_pid = -1;
    }
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
  }
  std::string Out() const { return ReadWhole(m_out); }
  std::string Err() const { return ReadWhole(m_err); }

 private:
  std::string m_out;
  std::string m_err;
  pid_t m_pid = -1;
  int m_status = -1;  // no exit seen yet
};

}  // namespace quorvane
