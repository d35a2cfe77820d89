#pragma once
// How much memory this process may have: half the machine's memory (a network trained into
// swap never ends), the memory limit of every cgroup it sits in (v1 `memory.limit_in_bytes`,
// v2 `memory.max`, on its own cgroup and each one above), and its RLIMIT_AS. A cgroup's limit
// ends the process by the kernel's out-of-memory killer, never by a failed allocation, so it
// must be checked before the pages are touched.

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane {

// What the limits and the process's own use are now; a limit that does not apply is empty.
struct CMemoryFigures {
  std::optional<std::uint64_t> physical;      // the machine's memory
  std::optional<std::uint64_t> cgroupLimit;   // the least limit of the process's cgroups
  std::optional<std::uint64_t> addressLimit;  // RLIMIT_AS, the soft one
  std::uint64_t resident = 0;                 // the process's resident pages, which cgroups count
  std::uint64_t addressSpace = 0;             // its mapped address space, which RLIMIT_AS counts
};

// The least memory limit of the cgroups that /proc/self/cgroup names below `root` (a folder
// standing for "/": the mounts of /proc/self/mountinfo are looked up under it), from the
// process's own cgroup up to its hierarchy's mount; empty where none is set ("max", or v1's
// huge "unlimited" value, counts as none) or nothing can be read.
std::optional<std::uint64_t> CgroupMemoryLimit(const std::string& root);

// The figures of this process now, its cgroups read below the root that
// SetMemoryLimitRootForTesting chose ("/" unless a test chose another).
CMemoryFigures CurrentMemoryFigures();
void SetMemoryLimitRootForTesting(const std::string& root);

// The most bytes that a set of arrays may take in all while `held` bytes of it are held
// already (they count in the process's use and are reused or released before the rest is
// taken): the least of half the machine's memory and each limit less the process's other use.
// Empty when nothing limits it.
std::optional<double> MemoryForArrays(const CMemoryFigures& figures, double held);
// The same for this process now: MemoryForArrays(CurrentMemoryFigures(), held).
std::optional<double> ProcessMemoryForArrays(double held);

}  // namespace quorvane
