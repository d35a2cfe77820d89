/*
 * Writes pictures as PNG files and decodes them again to compare every pixel, then makes writes
 * fail in three ways and compares the reason given. Pattern supplies the pixels for both tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/PngFile.h"
#include "support/FileSizeLimit.h"
#include "support/PngDecode.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

namespace fs = std::filesystem;

// Every pixel differs from its neighbours in each channel, so a swapped channel, a flipped row
// or a shifted column shows.
CPicture Pattern(int width, int height) {
  CPicture picture{width, height, {}};
  // Pixels are appended row by row, so (x, y) lands at index y * width + x. The casts keep the low
  // eight bits: x = 7, y = 0 gives 259, stored as 3.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.pixels.push_back(Rgb(static_cast<std::uint8_t>(x * 37 + y),
                                   static_cast<std::uint8_t>(y * 53 + 7 * x),
                                   static_cast<std::uint8_t>((x * y * 11 + 3) ^ x)));
  return picture;
}

TEST(PngFile, APictureDecodesToItsOwnPixelsAndReplacesAnOlderFile) {
  CTempFolder folder;
  const std::string path = folder.Write("plot.png", "an older file, not a picture");
  // All three go to the same path, so the 1 by 1 picture also has to replace a much larger one.
  for (const CPicture& picture : {Pattern(41, 23), Pattern(416, 278), Pattern(1, 1)}) {
    SCOPED_TRACE(picture.width);
    std::string reason;
    ASSERT_TRUE(WritePngFile(path, picture, reason)) << reason;
    EXPECT_EQ(DecodePng(path), picture);
  }
}

TEST(PngFile, AWriteThatIsRefusedOrFailsSaysWhyAndLeavesNoPartialFile) {
  CTempFolder folder;
  fs::create_directory(folder.Path() + "/folder.png");
  std::string reason;
  EXPECT_FALSE(WritePngFile(folder.Path() + "/missing/plot.png", Pattern(8, 8), reason));
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_FALSE(WritePngFile(folder.Path() + "/folder.png", Pattern(8, 8), reason));
  EXPECT_EQ(reason, "Is a directory");

  // The disk fills up midway through the picture.
  const std::string full = folder.Path() + "/full.png";
  {
    // The inner scope ends the limit's life before the results are checked.
    const CFileSizeLimit limit(512);
    ASSERT_TRUE(limit.Set());
    EXPECT_FALSE(WritePngFile(full, Pattern(416, 278), reason));
  }
  EXPECT_EQ(reason, "File too large");
  EXPECT_FALSE(fs::exists(full)) << "the partial picture is removed";
}

}  // namespace

}  // namespace quorvane
