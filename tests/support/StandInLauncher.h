#pragma once
// A stand-in `xdg-open` first on the PATH while the object lives: a shell script with the
// given body, alone in a folder of its own. The body may write into "$(dirname "$0")", which
// is Folder(); Record() is a body line that keeps the count and the arguments there, one a
// line, for Arguments() to read.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace quorvane {

class CStandInLauncher {
 public:
  explicit CStandInLauncher(const std::string& body) {
    const std::string script = m_folder.Write("xdg-open", "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    if (const char* path = std::getenv("PATH")) m_oldPath = path;
    const std::string path = m_folder.Path() + (m_oldPath ? ":" + *m_oldPath : "");
    ::setenv("PATH", path.c_str(), 1);
  }
  ~CStandInLauncher() {
    if (m_oldPath)
      ::setenv("PATH", m_oldPath->c_str(), 1);
    else
      ::unsetenv("PATH");
  }
  CStandInLauncher(const CStandInLauncher&) = delete;
  CStandInLauncher& operator=(const CStandInLauncher&) = delete;

  static std::string Record() { return R"(printf '%s\n' "$#" "$@" >"$(dirname "$0")/arguments")"; }

  std::string Folder() const { return m_folder.Path(); }
  // What Record() kept: the count, then each argument on a line of its own; empty when the
  // stand-in never ran.
  std::string Arguments() const {
    std::ifstream file(m_folder.Path() + "/arguments", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

 private:
  CTempFolder m_folder;
  std::optional<std::string> m_oldPath;
};

}  // namespace quorvane
