/*
 * Encodes the picture to PNG in memory before touching the disk, so a picture that cannot be
 * encoded leaves the path as it was. The bytes then go out through a plain descriptor, and the
 * call succeeds only when closing it does too. The reason is set on failure alone.
 */
#include "platform/PngFile.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quorvane {

namespace {

// The encoded bytes, or none with libpng's reason.
bool Encode(const CPicture& picture, std::vector<unsigned char>& bytes, std::string& reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  static_assert(sizeof(CColor) == 3, "a picture's pixels are packed RGB bytes");
  const void* rows = picture.pixels.data();
  png_alloc_size_t size = 0;
  // This first pass only sets size to the bytes needed, so the buffer fits the second.
  if (png_image_write_get_memory_size(image, size, 0, rows, 0, nullptr)) {
    bytes.resize(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rows, 0, nullptr)) {
      bytes.resize(size);
      return true;
    }
  }
  reason = image.message;
  png_image_free(&image);
  return false;
}

bool WriteAll(int fd, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  // A write may take fewer bytes than asked: if 60 of 100 went out, the next starts at 60.
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of 0 sets no errno, yet the caller reports one.
      if (wrote == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

bool WritePngFile(const std::string& path, const CPicture& picture, std::string& reason) {
  std::vector<unsigned char> bytes;
  if (!Encode(picture, bytes, reason)) return false;
  // Created here, it may be removed on failure; a file that was there is only replaced.
  bool created = true;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  }
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  bool written = WriteAll(fd, bytes);
  // Saved before close can overwrite it; the first failure is the one reported.
  int error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return true;
  reason = std::strerror(error);
  if (created) ::unlink(path.c_str());
  return false;
}

}  // namespace quorvane
