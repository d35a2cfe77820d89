#pragma once
// A folder standing for "/" that holds a process's /proc/self/cgroup and /proc/self/mountinfo
// and the limit files of its cgroups, for platform/MemoryLimits to read instead of the real
// ones; while one is in use the process's figures take their cgroup limit from it.

#include <filesystem>
#include <map>
#include <string>

#include "platform/MemoryLimits.h"
#include "support/TempFolder.h"

namespace quorvane {

// A v2 hierarchy mounted where the system mounts it.
constexpr const char* kCgroup2Mount = "30 23 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n";
// A v1 memory hierarchy mounted where the system mounts it.
constexpr const char* kMemoryCgroupMount =
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

class CFakeCgroupTree {
 public:
  // files: path below the root (no leading slash) -> content.
  CFakeCgroupTree(const std::string& cgroup, const std::string& mountinfo,
                  const std::map<std::string, std::string>& files = {}) {
    Put("proc/self/cgroup", cgroup);
    Put("proc/self/mountinfo", mountinfo);
    for (const auto& [path, content] : files) Put(path, content);
  }
  ~CFakeCgroupTree() { SetMemoryLimitRootForTesting("/"); }
  CFakeCgroupTree(const CFakeCgroupTree&) = delete;
  CFakeCgroupTree& operator=(const CFakeCgroupTree&) = delete;

  std::string Path() const { return m_folder.Path(); }
  // The process's figures read their cgroup limit from this tree until it goes.
  void Use() const { SetMemoryLimitRootForTesting(Path()); }

 private:
  void Put(const std::string& path, const std::string& content) {
    const std::filesystem::path file = std::filesystem::path(m_folder.Path()) / path;
    std::filesystem::create_directories(file.parent_path());
    m_folder.Write(path, content);
  }

  CTempFolder m_folder;
};

}  // namespace quorvane
