// The icon files the theme gets: PNG that decodes to exactly the formula's pixels, at the
// small sizes the window uses and the large ones only the desktop shows.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "packaging/IconPng.h"
#include "resources/ProgramIcon.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

// The file decoded with libpng into 0xAARRGGBB pixels; size 0 when it is no PNG.
CIconImage ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (png.width != png.height || !png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr))
    return {};
  CIconImage image{static_cast<int>(png.width), {}};
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    image.argb.push_back(std::uint32_t{rgba[i + 3]} << 24 | std::uint32_t{rgba[i]} << 16 |
                         std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2]);
  return image;
}

TEST(IconPng, DecodesToTheFormulasPixelsAtEverySize) {
  CTempFolder folder;
  for (int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    const CIconImage drawn = ProgramIconImage(size);
    const std::string path = folder.Path() + "/icon.png";
    ASSERT_TRUE(WriteIconPng(drawn, path));
    const CIconImage read = ReadPng(path);
    EXPECT_EQ(read.size, size);
    EXPECT_EQ(read.argb, drawn.argb);
  }
}

TEST(IconPng, AFileThatCannotBeWrittenIsReported) {
  EXPECT_FALSE(WriteIconPng(ProgramIconImage(16), "/nonexistent-folder/icon.png"));
}

}  // namespace

}  // namespace quorvane
