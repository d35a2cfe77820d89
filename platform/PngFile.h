#pragma once
// A picture written as a PNG file, encoded by libpng: 8-bit RGB, no other chunks of ours.

#include <string>

#include "platform/Picture.h"

namespace quorvane {

// Writes the picture to path, replacing a file there. On failure yields the system's reason
// (or libpng's) and returns false; a file this call created is removed again, so no partial
// picture is left behind.
bool WritePngFile(const std::string& path, const CPicture& picture, std::string& reason);

}  // namespace quorvane
