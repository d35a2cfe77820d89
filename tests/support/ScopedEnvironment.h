/*
 * Set notes a variable's prior state before overwriting it, and the destructor walks those notes
 * to undo the changes.
 */
#pragma once
// Environment variables set for the length of one test and put back afterwards.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace quorvane {

class CScopedEnvironment {
 public:
  CScopedEnvironment() = default;
  CScopedEnvironment(const CScopedEnvironment&) = delete;
  CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;
  ~CScopedEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

  void Set(const std::string& name, const std::string& value) {
    // Setting A to 1, then 2, still restores what A held before the 1.
    if (!m_saved.count(name)) {
      const char* old = std::getenv(name.c_str());
      // Copied because setenv may invalidate getenv's pointer; nullopt marks a variable that was
      // absent, not empty.
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

}  // namespace quorvane
