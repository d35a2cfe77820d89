#pragma once
// Writing the program's text files through plain descriptors: every byte or a failure with the
// system's reason, and appends that leave a file as it was when they fail.

#include <string>
#include <string_view>

namespace quorvane {

// Writes all of text at the descriptor's position, retrying short writes and interruptions.
// 0, or the system's error number when it refuses; a write that takes nothing counts as a full
// disk (ENOSPC).
int WriteAll(int fd, std::string_view text);

// Appends text at the end of the file whole or not at all: after a failed or short write the
// file is cut back to the size it had before (a device that cannot be cut stays as it is).
// 0 or the system's error number.
int AppendWhole(int fd, std::string_view text);

// The system's text for an error number, as strerror gives it; safe on any thread.
std::string SystemReason(int error);

}  // namespace quorvane
