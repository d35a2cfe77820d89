/*
 * Unpacks an icon's pixels into bytes and has libpng's simplified API write them as a square PNG.
 */
#include "packaging/IconPng.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace quorvane {

bool WriteIconPng(const CIconImage& image, const std::string& path) {
  // 0xAARRGGBB pixels become the R, G, B, A bytes of PNG's RGBA order.
  std::vector<std::uint8_t> rgba;
  rgba.reserve(image.argb.size() * 4);
  for (std::uint32_t pixel : image.argb) {
    // Shifting makes the result independent of the machine's byte order: 0x80FF4000 becomes FF,
    // 40, 00, 80.
    rgba.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgba.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgba.push_back(static_cast<std::uint8_t>(pixel));
    rgba.push_back(static_cast<std::uint8_t>(pixel >> 24));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.size);
  png.height = static_cast<png_uint_32>(image.size);
  png.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means rows without padding, so argb must hold size x size pixels.
  const bool written = png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return written;
}

}  // namespace quorvane
