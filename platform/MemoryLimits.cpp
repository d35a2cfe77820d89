#include "platform/MemoryLimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace quorvane {

namespace {

// v1 writes "unlimited" as the largest page-aligned 63-bit value; anything from 2^62 up is it.
constexpr std::uint64_t kNoLimit = std::uint64_t(1) << 62;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> fields;
  for (std::string field; stream >> field;) fields.push_back(field);
  return fields;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  return parts;
}

// mountinfo writes a space, tab, newline or backslash of a path as a three-digit octal escape.
std::string Unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string digits = text.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        plain += char(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    plain += text[i];
  }
  return plain;
}

// A limit file's value: empty for "max", v1's unlimited, or text that is no number.
std::optional<std::uint64_t> LimitIn(const std::string& path) {
  std::ifstream file(path);
  std::string text;
  if (!(file >> text) || text.find_first_not_of("0123456789") != std::string::npos) return {};
  try {
    const std::uint64_t value = std::stoull(text);
    if (value < kNoLimit) return value;
  } catch (const std::exception&) {
  }
  return {};
}

// One hierarchy that holds the memory controller: where it is mounted and its limit file.
struct CMemoryHierarchy {
  std::string mountRoot;   // the part of the hierarchy the mount shows
  std::string mountPoint;  // where, below the root folder
  const char* limitFile;
};

std::vector<CMemoryHierarchy> MemoryHierarchies(const std::string& root, bool version2) {
  std::vector<CMemoryHierarchy> found;
  for (const std::string& line : Lines(root + "/proc/self/mountinfo")) {
    const std::vector<std::string> fields = Fields(line);
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || fields.end() - dash < 4) continue;
    const std::string& type = dash[1];
    const std::vector<std::string> options = Split(dash[3], ',');
    const bool memory = std::find(options.begin(), options.end(), "memory") != options.end();
    if (version2 ? type == "cgroup2" : type == "cgroup" && memory)
      found.push_back({Unescaped(fields[3]), root + Unescaped(fields[4]),
                       version2 ? "memory.max" : "memory.limit_in_bytes"});
  }
  return found;
}

// The least limit from the cgroup at `path` of the hierarchy up to the mount's own folder.
std::optional<std::uint64_t> LimitOnTheWayUp(const CMemoryHierarchy& hierarchy,
                                             const std::string& path) {
  // A cgroup outside what the mount shows (another namespace's) is limited where the mount is.
  std::string relative;
  const std::string& shown = hierarchy.mountRoot;
  if (shown == "/" || path == shown || path.rfind(shown + "/", 0) == 0)
    relative = path.substr(shown == "/" ? 0 : shown.size());
  std::optional<std::uint64_t> least;
  for (;;) {
    const std::optional<std::uint64_t> limit =
        LimitIn(hierarchy.mountPoint + relative + "/" + hierarchy.limitFile);
    if (limit && (!least || *limit < *least)) least = limit;
    const std::size_t slash = relative.find_last_of('/');
    if (relative.empty() || slash == std::string::npos) break;
    relative.resize(slash);
  }
  return least;
}

std::mutex g_rootLock;
std::string g_root;  // empty: the real "/"

std::string LimitRoot() {
  std::lock_guard<std::mutex> lock(g_rootLock);
  return g_root;
}

}  // namespace

std::optional<std::uint64_t> CgroupMemoryLimit(const std::string& root) {
  std::optional<std::uint64_t> least;
  for (const std::string& line : Lines(root + "/proc/self/cgroup")) {
    // "hierarchy-id:controllers:path"; v2's line has id 0 and no controllers.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::vector<std::string> controllers =
        Split(line.substr(first + 1, second - first - 1), ',');
    const bool version2 = line.substr(0, first) == "0" && controllers.empty();
    if (!version2 &&
        std::find(controllers.begin(), controllers.end(), "memory") == controllers.end())
      continue;
    std::string path = line.substr(second + 1);
    if (path == "/") path.clear();
    for (const CMemoryHierarchy& hierarchy : MemoryHierarchies(root, version2)) {
      const std::optional<std::uint64_t> limit = LimitOnTheWayUp(hierarchy, path);
      if (limit && (!least || *limit < *least)) least = limit;
    }
  }
  return least;
}

CMemoryFigures CurrentMemoryFigures() {
  CMemoryFigures figures;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) figures.physical = std::uint64_t(pages) * std::uint64_t(pageSize);
  figures.cgroupLimit = CgroupMemoryLimit(LimitRoot());
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    figures.addressLimit = limit.rlim_cur;
  // statm: the address space and the resident set, in pages.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  if (pageSize > 0 && statm >> size >> resident) {
    figures.addressSpace = size * std::uint64_t(pageSize);
    figures.resident = resident * std::uint64_t(pageSize);
  }
  return figures;
}

void SetMemoryLimitRootForTesting(const std::string& root) {
  std::lock_guard<std::mutex> lock(g_rootLock);
  g_root = root == "/" ? "" : root;
}

std::optional<double> MemoryForArrays(const CMemoryFigures& figures, double held) {
  std::optional<double> most;
  const auto consider = [&most](double bytes) {
    if (!most || bytes < *most) most = std::max(bytes, 0.0);
  };
  if (figures.physical) consider(double(*figures.physical) / 2);
  // What the process uses beside the arrays stays; a held array's pages may not all be in use.
  const auto otherUse = [held](std::uint64_t use) { return std::max(double(use) - held, 0.0); };
  if (figures.cgroupLimit) consider(double(*figures.cgroupLimit) - otherUse(figures.resident));
  if (figures.addressLimit)
    consider(double(*figures.addressLimit) - otherUse(figures.addressSpace));
  return most;
}

std::optional<double> ProcessMemoryForArrays(double held) {
  return MemoryForArrays(CurrentMemoryFigures(), held);
}

}  // namespace quorvane
