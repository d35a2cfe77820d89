/*
 * Picks the output folder from the file system, the environment and the answer of a helper
 * program. OutputFolderFor tries the executable's folder first and calls DocumentsFolder only when
 * that is refused, so the child process is not started otherwise. DocumentsFolder falls back on
 * HomeFolder when the answer is unusable. Nothing is cached; a later call looks again.
 */
#include "platform/OutputFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace quorvane {

namespace {

std::string HomeFolder() {
  // An empty HOME counts as unset, and the user database is asked instead.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return "";
}

// The standard output of `program argument`, found on the PATH; nothing when it cannot be
// started or does not exit with status 0.
std::string AnswerOf(const char* program, const char* argument) {
  int pipeEnds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes as its standard
  // output stays open.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string name = program, arg = argument;
  char* argv[] = {name.data(), arg.data(), nullptr};
  pid_t pid = -1;
  const bool started = posix_spawnp(&pid, program, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  std::string answer;
  char chunk[512];
  // A read of 0 means that no write end is left open, hence the parent's close of its own above.
  // Reading to the end before waiting keeps the child from blocking on a full pipe.
  for (ssize_t got; started && (got = ::read(pipeEnds[0], chunk, sizeof chunk)) != 0;) {
    if (got > 0)
      answer.append(chunk, static_cast<std::size_t>(got));
    else if (errno != EINTR)
      break;
  }
  ::close(pipeEnds[0]);
  if (!started) return "";
  int status = 0;
  // Reaps the child, so that no zombie stays, and starts over when a signal interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  return answer;
}

// A folder's name without ".", ".." or trailing slashes.
std::string NormalFolderName(const std::string& name) {
  // Works on the text alone, without resolving symbolic links: "/home/a/./b/../" becomes
  // "/home/a/", then "/home/a".
  std::string text = std::filesystem::path(name).lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool SameFolderName(const std::string& a, const std::string& b) {
  return NormalFolderName(a) == NormalFolderName(b);
}

}  // namespace

std::string DocumentsFolder() {
  std::string answer = AnswerOf("xdg-user-dir", "DOCUMENTS");
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  const std::string home = HomeFolder();
  if (!answer.empty() && answer.front() == '/' && !SameFolderName(answer, home)) return answer;
  return home + "/Documents";
}

bool FolderCanBeWritten(const std::string& folder) {
  struct stat status {};
  // The folder test is needed because an executable, writable plain file would pass the access
  // check too.
  return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool IsInstalledProgramFolder(const std::string& folder) {
  // The name is normalized first, since the path "/usr/bin/" would have an empty filename.
  return std::filesystem::path(NormalFolderName(folder)).filename() == "bin";
}

std::string OutputFolderFor(const std::string& executableFolder) {
  if (!IsInstalledProgramFolder(executableFolder) && FolderCanBeWritten(executableFolder))
    return executableFolder;
  std::string documents = DocumentsFolder();
  while (documents.size() > 1 && documents.back() == '/') documents.pop_back();
  // The root is handled apart, or the result would begin with two slashes.
  return documents == "/" ? "/Quorvane" : documents + "/Quorvane";
}

}  // namespace quorvane
