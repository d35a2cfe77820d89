/*
 * Answers the clock, folder and viewer questions straight from the system. A viewer launch is one
 * child process whose exit status must be collected once: Answer() polls for it and keeps the
 * result, and the destructor hands a child not yet collected to a background thread.
 */
#include "platform/SystemServices.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

extern char** environ;

namespace quorvane {

// The clock never steps back, but the cut to 32 bits wraps the count to 0 after 2^32 ms, about
// 49.7 days.
std::uint32_t SystemTickCount() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

CLocalTime SystemLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return CLocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                    parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string SystemExecutableFolder() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) return ".";
  return exe.parent_path().string();
}

CViewerLaunch::CViewerLaunch(const std::string& path) {
  // The launcher starts with default signal handling and none blocked, whatever this process
  // set up for itself (an ignored SIGPIPE would stay ignored across exec).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string program = "xdg-open";
  std::string argument = path;
  char* argv[] = {program.data(), argument.data(), nullptr};
  // Without a child the answer is settled here, so Answer() never calls waitpid with -1, which
  // would collect any child of the process.
  if (posix_spawnp(&m_pid, program.c_str(), nullptr, &attributes, argv, environ) != 0) {
    m_pid = -1;
    m_answer = false;
  }
  posix_spawnattr_destroy(&attributes);
}

CViewerLaunch::~CViewerLaunch() {
  if (m_answer || m_pid <= 0) return;
  const pid_t pid = m_pid;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

std::optional<bool> CViewerLaunch::Answer() {
  if (m_answer) return m_answer;
  int status = 0;
  pid_t ended = waitpid(m_pid, &status, WNOHANG);
  while (ended < 0 && errno == EINTR) ended = waitpid(m_pid, &status, WNOHANG);
  if (ended == 0) return std::nullopt;
  // Kept because a collected pid may be given to another process and must not be waited for again.
  // A waitpid error also counts as false.
  m_answer = ended == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m_answer;
}

}  // namespace quorvane
