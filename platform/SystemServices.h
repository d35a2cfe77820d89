#pragma once
// The operating system's answers to the host's time and location questions; both hosts use
// them unless a test scripts other values.

#include <cstdint>
#include <string>

#include "platform/Host.h"

namespace quorvane {

std::uint32_t SystemTickCount();
CLocalTime SystemLocalTime();
// Folder of the running executable, from /proc/self/exe; "." when it cannot be found.
std::string SystemExecutableFolder();

}  // namespace quorvane
