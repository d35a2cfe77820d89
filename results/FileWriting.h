#pragma once
// Writing the program's text files through plain descriptors: every byte or a failure.

#include <string_view>

namespace quorvane {

// Writes all of text at the descriptor's position, retrying short writes and interruptions;
// false when the system refuses.
bool WriteAll(int fd, std::string_view text);

}  // namespace quorvane
