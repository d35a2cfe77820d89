#pragma once
// An icon image as a PNG file (8-bit RGBA, no interlace), written with libpng.

#include <string>

#include "platform/IconImage.h"

namespace quorvane {

// Writes the image to path, replacing any file there; false when the file cannot be written.
bool WriteIconPng(const CIconImage& image, const std::string& path);

}  // namespace quorvane
