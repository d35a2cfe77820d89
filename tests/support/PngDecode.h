#pragma once
// A PNG file decoded by libpng into its RGB pixels, to check what a picture file holds.

#include <png.h>

#include <optional>
#include <string>

#include "platform/Picture.h"

namespace quorvane {

// The file's pixels; nullopt when libpng cannot read it as a PNG.
inline std::optional<CPicture> DecodePng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  CPicture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

}  // namespace quorvane
