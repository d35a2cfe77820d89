#include "results/ResultFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "resources/MessageTexts.h"

namespace quorvane {

namespace {

// How many names one stamp offers before creation counts as failed.
constexpr unsigned kMaxCopies = 100000;

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The output folder, made with its parents if it is not there yet; none when it cannot be.
// Folders get the mode the umask leaves of 0777, as mkdir -p makes them.
std::optional<std::string> PreparedOutputFolder() {
  const std::string folder = Host().OutputFolder();
  std::error_code error;
  if (!folder.empty() && !std::filesystem::is_directory(folder, error))
    std::filesystem::create_directories(folder, error);
  if (error) return std::nullopt;
  RemoveAbandonedDrafts(folder);
  return folder;
}

// Creates the stamped file under the first name of this one reading of the clock that nobody
// holds yet; yields its name without the suffix, its path and its identity.
bool CreateStamped(const std::string& folder, const std::string& suffix, std::string& stamp,
                   std::string& path, std::optional<CFileIdentity>& created) {
  const CLocalTime now = Host().LocalTime();
  for (unsigned copy = 1; copy <= kMaxCopies; ++copy) {
    const std::string name = StampedName(now, "", copy);
    const std::string candidate = InFolder(folder, name + suffix);
    const int fd = CreateExclusive(candidate, 0, 0644);
    if (fd >= 0) {
      stamp = name;
      path = candidate;
      created = IdentityOf(fd);
      return ::close(fd) == 0 && created;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Creates and locks the draft under the first free name for the stamp.
bool CreateDraft(const std::string& folder, const std::string& stamp, COutputPaths& paths) {
  for (unsigned copy = 1; copy <= kMaxCopies; ++copy) {
    const std::string name =
        kDraftPrefix + (copy == 1 ? stamp : stamp + "_" + std::to_string(copy));
    paths.draft = InFolder(folder, name);
    paths.draftLock = CreateLockedDraft(paths.draft);
    if (paths.draftLock) {
      paths.draftFile = IdentityOf(paths.draftLock->Descriptor());
      return paths.draftFile.has_value();
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// "output.txt" may be missing or a file; anything else could not be replaced at the end.
bool CanBeReplaced(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return errno == ENOENT;
  return S_ISREG(status.st_mode);
}

}  // namespace

std::string StampedName(const CLocalTime& t, const std::string& suffix, unsigned copy) {
  std::string name = std::to_string(t.year) + std::to_string(t.month) + std::to_string(t.day) +
                     "_" + std::to_string(t.hour) + std::to_string(t.minute) +
                     std::to_string(t.second);
  if (copy > 1) {
    name += '_';
    name += std::to_string(copy);
  }
  return name + suffix;
}

bool CreateResultFile(std::string& path, const ErrorReporter& report,
                      std::optional<CFileIdentity>* created) {
  std::string stamp;
  std::optional<CFileIdentity> identity;
  const std::optional<std::string> folder = PreparedOutputFolder();
  if (folder && CreateStamped(*folder, "_result.txt", stamp, path, identity)) {
    if (created) *created = identity;
    return true;
  }
  report(kMsgCreateResultFileFailed);
  return false;
}

bool ReopenResultFile(const std::string& path, std::uint64_t bytes, const ErrorReporter& report,
                      std::optional<CFileIdentity>* created) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat status {};
  bool ok = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            static_cast<std::uint64_t>(status.st_size) >= bytes &&
            ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
  const std::optional<CFileIdentity> identity = ok ? IdentityOf(fd) : std::nullopt;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok && identity) {
    if (created) *created = identity;
    return true;
  }
  report(kMsgCreateResultFileFailed);
  return false;
}

bool CreateOutputFiles(COutputPaths& paths, const ErrorReporter& report) {
  std::string stamp;
  const std::optional<std::string> folder = PreparedOutputFolder();
  if (!folder || !CreateStamped(*folder, "_output.txt", stamp, paths.stamped, paths.stampedFile)) {
    report(kMsgCreateResultFileFailed);
    return false;
  }
  paths.latest = InFolder(*folder, "output.txt");
  // The draft is named after the stamp; a name someone else took gets a counter.
  if (!CanBeReplaced(paths.latest) || !CreateDraft(*folder, stamp, paths)) {
    report(kMsgCreateLatestOutputFailed);
    return false;
  }
  return true;
}

}  // namespace quorvane
