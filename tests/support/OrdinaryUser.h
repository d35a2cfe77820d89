#pragma once
// A piece of a test run in a child process as an ordinary user, so a folder the test makes
// read-only is read-only to it: run as root, as tests often are, any folder could be written.
// The child only computes an answer as text and exits; the test asserts on it afterwards. Not
// root already, the child keeps the test's user.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace quorvane {

// nobody and nogroup on Debian.
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;

// The child's answer; nullopt when the child could not become the user or did not end well.
inline std::optional<std::string> AnswerAsOrdinaryUser(const std::function<std::string()>& work) {
  int ends[2];
  if (::pipe(ends) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 ||
                             ::setresgid(kOrdinaryGroup, kOrdinaryGroup, kOrdinaryGroup) != 0 ||
                             ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0))
      ::_exit(2);
    const std::string answer = work();
    std::size_t done = 0;
    while (done < answer.size()) {
      const ssize_t wrote = ::write(ends[1], answer.data() + done, answer.size() - done);
      if (wrote <= 0) ::_exit(3);
      done += static_cast<std::size_t>(wrote);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string answer;
  char chunk[256];
  for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;)
    answer.append(chunk, static_cast<std::size_t>(got));
  ::close(ends[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return answer;
}

}  // namespace quorvane
