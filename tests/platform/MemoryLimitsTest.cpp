// What memory the process may have: cgroup limits found through fake /proc/self/cgroup and
// mountinfo files and the limit files of the cgroups (v1 and v2, on the process's own cgroup or
// one above it, "max" and v1's unlimited), RLIMIT_AS as a child process sets it, and how the
// limits and the process's use give the room for a set of arrays.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/MemoryLimits.h"
#include "support/FakeCgroupTree.h"

namespace quorvane {

namespace {

// A decimal unit, not 2 to the power 30, so that halves and differences in the tables come out as
// round decimal numbers.
constexpr std::uint64_t kGB = 1000 * 1000 * 1000;
// 2 to the power 63 less 4096, the largest signed 64-bit number that is a multiple of a 4096-byte
// page, which v1 reports when no limit is set.
const std::string kV1Unlimited = "9223372036854771712\n";

TEST(CgroupMemoryLimit, IsTheLeastLimitOnTheWayUpFromTheProcesssCgroup) {
  const struct {
    const char* name;
    // Text of the fake /proc/self/cgroup, a line per hierarchy. An empty list between the two
    // colons marks v2; otherwise the list must name memory for the line to count.
    std::string cgroup;
    // The fourth column is the root that the mount shows and the fifth the place where it is
    // mounted, with a space written as \040. In the container case the fourth column is the
    // container's own cgroup, so its limit file lies right at the mount point.
    std::string mountinfo;
    std::map<std::string, std::string> files;
    // Empty when no file gives a limit; v1's huge number must end up here as no limit, not as a
    // very large one.
    std::optional<std::uint64_t> limit;
  } cases[] = {
      {"v2, on the process's own cgroup",
       "0::/box/job\n",
       kCgroup2Mount,
       {{"sys/fs/cgroup/box/job/memory.max", "1500000000\n"},
        {"sys/fs/cgroup/box/memory.max", "max\n"}},
       1500000000},
      {"v2, on a cgroup above it",
       "0::/box/job\n",
       kCgroup2Mount,
       {{"sys/fs/cgroup/box/job/memory.max", "max\n"},
        {"sys/fs/cgroup/box/memory.max", "800000000\n"}},
       800000000},
      {"v2, \"max\" all the way up",
       "0::/box/job\n",
       kCgroup2Mount,
       {{"sys/fs/cgroup/box/job/memory.max", "max\n"}, {"sys/fs/cgroup/box/memory.max", "max\n"}},
       std::nullopt},
      {"v2 in a cgroup namespace: the mount shows the container's cgroup as its root",
       "0::/\n",
       "30 23 0:26 /docker/c1 /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
       {{"sys/fs/cgroup/memory.max", "2000000000\n"}},
       2000000000},
      {"v2 mounted at a path with a space",
       "0::/job\n",
       "30 23 0:26 / /run/my\\040cgroups rw - cgroup2 cgroup2 rw\n",
       {{"run/my cgroups/job/memory.max", "700000000\n"}},
       700000000},
      {"v1, unlimited above the process's cgroup",
       "4:memory:/process_api/a1\n3:cpuset:/\n",
       kMemoryCgroupMount,
       {{"sys/fs/cgroup/memory/process_api/a1/memory.limit_in_bytes", "536870912\n"},
        {"sys/fs/cgroup/memory/process_api/memory.limit_in_bytes", kV1Unlimited},
        {"sys/fs/cgroup/memory/memory.limit_in_bytes", kV1Unlimited}},
       536870912},
      {"v1, unlimited all the way up",
       "4:memory:/process_api/a1\n",
       kMemoryCgroupMount,
       {{"sys/fs/cgroup/memory/process_api/a1/memory.limit_in_bytes", kV1Unlimited},
        {"sys/fs/cgroup/memory/memory.limit_in_bytes", kV1Unlimited}},
       std::nullopt},
      {"v1, memory sharing a hierarchy with cpu",
       "5:cpu,memory:/a1\n",
       "36 32 0:33 / /sys/fs/cgroup/cpu,memory rw - cgroup cgroup rw,cpu,memory\n",
       {{"sys/fs/cgroup/cpu,memory/a1/memory.limit_in_bytes", "300000000\n"}},
       300000000},
      {"v1, a limit file in a hierarchy without the memory controller counts for nothing",
       "3:cpuset:/a1\n",
       "35 32 0:32 / /sys/fs/cgroup/cpuset rw - cgroup cgroup rw,cpuset\n",
       {{"sys/fs/cgroup/cpuset/a1/memory.limit_in_bytes", "300000000\n"}},
       std::nullopt},
      {"v1 and v2 at once: the smaller",
       "4:memory:/a1\n0::/a1\n",
       std::string(kMemoryCgroupMount) + kCgroup2Mount,
       {{"sys/fs/cgroup/memory/a1/memory.limit_in_bytes", "900000000\n"},
        {"sys/fs/cgroup/a1/memory.max", "600000000\n"}},
       600000000},
      {"no cgroup file", "", kCgroup2Mount, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CFakeCgroupTree tree(c.cgroup, c.mountinfo, c.files);
    EXPECT_EQ(CgroupMemoryLimit(tree.Path()), c.limit);
  }
}

TEST(MemoryForArrays, IsTheLeastOfHalfTheMachineAndEachLimitLessTheOtherUse) {
  const struct {
    const char* name;
    // In order: physical memory, cgroup limit, address limit, resident memory, address space. With
    // a cgroup limit of 1.5e9 and 0.7e9 resident, of which 0.5e9 are held arrays, the other use is
    // 0.2e9 and the room 1.3e9, less than half of 16e9.
    CMemoryFigures figures;
    // Bytes in arrays whose memory counts as room. The other use does not go below 0: 0.1e9
    // resident against 0.4e9 held leaves the full limit of 1e9.
    double held;
    std::optional<double> most;
  } cases[] = {
      {"the machine alone: half of it, whatever is used",
       {16 * kGB, {}, {}, 3 * kGB, 9 * kGB},
       0,
       8e9},
      {"a cgroup: less the resident memory",
       {16 * kGB, 1'500'000'000, {}, 200'000'000, 9 * kGB},
       0,
       1.3e9},
      {"a cgroup: the held arrays count as room",
       {16 * kGB, 1'500'000'000, {}, 700'000'000, 0},
       500'000'000,
       1.3e9},
      {"RLIMIT_AS: less the address space",
       {16 * kGB, {}, 2 * kGB, 3 * kGB, 1'500'000'000},
       0,
       0.5e9},
      {"both limits: the tighter",
       {16 * kGB, 1 * kGB, 2 * kGB, 100'000'000, 1'500'000'000},
       0,
       0.5e9},
      {"held arrays not all resident give no more than the limit",
       {16 * kGB, 1 * kGB, {}, 100'000'000, 0},
       400'000'000,
       1e9},
      {"a limit already passed leaves nothing", {16 * kGB, 1 * kGB, {}, 2 * kGB, 0}, 0, 0.0},
      {"nothing known", {{}, {}, {}, 0, 0}, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MemoryForArrays(c.figures, c.held), c.most);
  }
}

TEST(CurrentMemoryFigures, ReadTheProcesssCgroupsAndAddressLimit) {
  const CFakeCgroupTree tree("0::/job\n", kCgroup2Mount,
                             {{"sys/fs/cgroup/job/memory.max", "1500000000\n"}});
  // Has to come before the figures are read: it makes CurrentMemoryFigures look in the fake tree
  // for the cgroup limit.
  tree.Use();
  const CMemoryFigures figures = CurrentMemoryFigures();
  EXPECT_EQ(figures.cgroupLimit, std::optional<std::uint64_t>(1500000000));
  EXPECT_GT(figures.resident, 0u);
  EXPECT_GE(figures.addressSpace, figures.resident);
  ASSERT_TRUE(figures.physical.has_value());

  // RLIMIT_AS is set in a child, which says by its status whether the figures show it.
  const rlim_t limit = rlim_t(64) * kGB * 1024;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only the soft limit is brought down. Asking for an unlimited hard limit fails without
    // privileges if the hard limit is already lower, and the child then exits with 2.
    const rlimit soft{limit, RLIM_INFINITY};
    // _exit leaves without running the exit handlers and stream flushes that the child copied from
    // the parent.
    if (::setrlimit(RLIMIT_AS, &soft) != 0) ::_exit(2);
    ::_exit(CurrentMemoryFigures().addressLimit == std::optional<std::uint64_t>(limit) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // WEXITSTATUS means something only after a normal exit, so a child killed by a signal is caught
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the limit could not be set";
}

}  // namespace

}  // namespace quorvane
