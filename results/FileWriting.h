#pragma once
// Writing the program's text files through plain descriptors: every byte or a failure with the
// system's reason, and appends that leave a file as it was when they fail.

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// Creates a new file for writing and opens it with the extra flags: never one that exists, and
// never through a symbolic link at path, so no other user can point the name elsewhere. The
// descriptor, or -1 with errno set (EEXIST when the name is taken).
int CreateExclusive(const std::string& path, int flags, mode_t mode);

// Which file a descriptor is, so a file opened again by its name can be told from one that
// another user put in its place.
struct CFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const CFileIdentity&) const = default;
};
// The identity of the open file, or none when fstat fails.
std::optional<CFileIdentity> IdentityOf(int fd);

// Opens an existing file for appending; when created is given, only that file, never through
// a link (else -1 with errno ELOOP or ESTALE). The descriptor or -1.
int OpenToAppend(const std::string& path, const std::optional<CFileIdentity>& created);

// Writes all of text at the descriptor's position, retrying short writes and interruptions.
// 0, or the system's error number when it refuses; a write that takes nothing counts as a full
// disk (ENOSPC).
int WriteAll(int fd, std::string_view text);

// Appends text at the end of the file whole or not at all: after a failed or short write the
// file is cut back to the size it had before (a device that cannot be cut stays as it is).
// 0 or the system's error number.
int AppendWhole(int fd, std::string_view text);

// Writes text into a hidden draft beside path (".NAME.<pid>") and renames it over path, so a
// write that fails, or a process killed midway, leaves the file before whole; previous, when
// given, is the status of the file there, whose permissions the new one takes. 0 or the
// system's error number.
int ReplaceWithDraft(const std::string& path, const struct stat* previous, const std::string& text);

// The system's text for an error number, as strerror gives it; safe on any thread.
std::string SystemReason(int error);

}  // namespace quorvane
