// quorvane-batch --plots, run as a script runs it: the window's plots as PNG pictures at its
// panels' pixel sizes, the map for two-input classification sets only; and where the program
// writes when no --output-folder is given.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/PicturePainter.h"
#include "support/PngDecode.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"
#include "tests/batch/ChildProcess.h"

namespace quorvane {

namespace {

namespace fs = std::filesystem;

// The window's panels at its dialog units of 6 by 13 pixels: 277 x 171 and 192 x 166 units.
constexpr CSize kCurvePlotPixels{416, 278};
// A dialog unit is a quarter of the base width and an eighth of the base height, so 192 x 6 / 4 =
// 288 and 166 x 13 / 8 = 269.75, rounded to 270. The curve plots follow the same way: 415.5 gives
// 416 and 277.875 gives 278.
constexpr CSize kMapPixels{288, 270};

// Takes the arguments by value, since it puts the program's path in front of them as the command's
// first word.
CChildOutcome RunBatchChild(const CTempFolder& folder, std::vector<std::string> args) {
  args.insert(args.begin(), QUORVANE_BATCH_PROGRAM);
  return RunChild(args, folder.Path(), std::chrono::seconds(60));
}

// A short run of the data whose pictures go to plots.
std::vector<std::string> PlotsArgs(const std::string& data, const std::string& plots,
                                   std::vector<std::string> more = {}) {
  // The seed is fixed, so a run repeats; the caller's extra options come last, after the value of
  // --plots.
  std::vector<std::string> args = {data,     "--units", "2",       "--iterations", "20",
                                   "--seed", "7",       "--quiet", "--plots",      plots};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(BatchPictures, ATwoInputClassificationSetGetsAllThreePlotsListedAfterItsFiles) {
  if (!PicturesCanBePainted()) GTEST_SKIP() << "a build without Qt paints no pictures";
  CTempFolder folder;
  const std::string data = folder.Write("two-class.txt", TwoClassPatterns(16));
  const std::string plots = folder.Path() + "/plots";
  // The folder must exist before the run: the program refuses a --plots folder that is missing
  // with exit 2 and does not create it.
  fs::create_directory(plots);
  const CChildOutcome run = RunBatchChild(
      folder, PlotsArgs(data, plots,
                        {"--trials", "2", "--save-results", "--output-folder", folder.Path()}));
  ASSERT_EQ(run.exit, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // The final error, one results file for both trials, then the three pictures.
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_TRUE(lines[1].ends_with("_result.txt"));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
            (std::vector<std::string>{plots + "/iterations.png", plots + "/summary.png",
                                      plots + "/map.png"}));
  for (const std::string& line : Lines(run.err))
    EXPECT_TRUE(line.starts_with("trial ")) << "nothing but the trials' lines: " << line;

  const struct {
    const char* name;
    CSize size;
  } pictures[] = {{"iterations.png", kCurvePlotPixels},
                  {"summary.png", kCurvePlotPixels},
                  {"map.png", kMapPixels}};
  // The sizes are read back from the files themselves, so a picture painted at another scale fails
  // here even though it was listed.
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    const std::optional<CPicture> decoded = DecodePng(plots + "/" + picture.name);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, picture.size.cx);
    EXPECT_EQ(decoded->height, picture.size.cy);
  }
  // The map was sampled for its picture: it is no white panel of markers only.
  const CPicture map = *DecodePng(plots + "/map.png");
  // Pure yellow and pure cyan pixels are counted together and must cover more than half the panel:
  // of 288 x 270 = 77760 pixels, more than 38880. Markers on an unsampled background would not
  // reach that.
  EXPECT_GT(std::count(map.pixels.begin(), map.pixels.end(), Rgb(255, 255, 0)) +
                std::count(map.pixels.begin(), map.pixels.end(), Rgb(0, 255, 255)),
            map.width * map.height / 2);
}

TEST(BatchPictures, OtherSetsGetTheTwoCurvePlotsOnly) {
  if (!PicturesCanBePainted()) GTEST_SKIP() << "a build without Qt paints no pictures";
  CTempFolder folder;
  // Three inputs and a class in each line, the class repeating the second input: pattern 7 reads
  // "1 1 2 1". Both classes occur, so only the number of inputs sets this case apart from one that
  // gets a map.
  std::string threeInputs;
  for (int p = 0; p < 12; ++p)
    threeInputs += std::to_string(p % 3) + " " + std::to_string(p % 2) + " " +
                   std::to_string(p % 5) + " " + std::to_string(p % 2) + "\r\n";
  // Each case breaks one condition for the map: the first has two inputs but is forced to
  // approximation, the others have the wrong number of inputs and pass no --type.
  const struct {
    const char* name;
    std::string data;
    std::vector<std::string> options;
  } sets[] = {
      {"two inputs, approximation", TwoClassPatterns(16), {"--type", "approximation"}},
      {"one input, classification", CurvePatterns(12, 0.0), {}},
      {"three inputs, classification", threeInputs, {}},
  };
  for (const auto& set : sets) {
    SCOPED_TRACE(set.name);
    // The case's name is also its folder's name, so each case starts with an empty plots folder
    // and no picture of another case can satisfy or upset the checks.
    const std::string plots = folder.Path() + "/" + set.name;
    fs::create_directory(plots);
    const CChildOutcome run =
        RunBatchChild(folder, PlotsArgs(folder.Write("data.txt", set.data), plots, set.options));
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // The first line is the final error. Without --save-results no results file stands between it
    // and the pictures.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{plots + "/iterations.png", plots + "/summary.png"}));
    // The listing alone would not show a map that was written but left out of standard output, so
    // the disk is checked too.
    EXPECT_FALSE(fs::exists(plots + "/map.png"));
  }
}

TEST(BatchPictures, APlotsFolderThatIsNoneOrCannotTakeAPictureIsReported) {
  CTempFolder folder;
  const std::string data = folder.Write("two-class.txt", TwoClassPatterns(16));
  // In a build without Qt the option itself is refused, even with a folder that exists, so the
  // folder checks below cannot be reached.
  if (!PicturesCanBePainted()) {
    const CBatchOutcome refused = RunBatchInProcess({data, "--plots", folder.Path()});
    EXPECT_EQ(refused.exit, 2);
    EXPECT_EQ(Lines(refused.err).front(),
              "quorvane-batch: --plots: this quorvane-batch was built without Qt, which paints "
              "the pictures");
    return;
  }
  // Nothing creates "none", and the run ends with 2, the status of an unusable command line, not
  // the 1 of a run that failed.
  const CChildOutcome missing = RunBatchChild(folder, PlotsArgs(data, folder.Path() + "/none"));
  EXPECT_EQ(missing.exit, 2);
  EXPECT_EQ(Lines(missing.err).front(),
            "quorvane-batch: --plots: " + folder.Path() + "/none is not a folder");

  const std::string plots = folder.Path() + "/plots";
  // A directory under the picture's own name makes the write fail for every user, root included,
  // which removing write permission would not do.
  fs::create_directories(plots + "/summary.png");
  const CChildOutcome blocked = RunBatchChild(folder, PlotsArgs(data, plots));
  EXPECT_EQ(blocked.exit, 1);
  EXPECT_EQ(Lines(blocked.err).back(),
            "Error: Saving the picture failed: " + plots + "/summary.png: Is a directory");
  // iterations.png is painted before summary.png, so it is already whole when the second picture
  // fails, and it is the one line on standard output.
  EXPECT_EQ(blocked.out, plots + "/iterations.png\n")
      << "a session that fails lists the files it wrote whole, no final error";
}

// As command-line programs do: the files of a run without --output-folder land where it was
// started, not beside the program.
TEST(BatchOutputFolder, WithoutOneTheFilesGoToTheCurrentDirectory) {
  CTempFolder folder;
  const std::string data = folder.Write("two-class.txt", TwoClassPatterns(16));
  const std::string started = folder.Path() + "/work";
  fs::create_directory(started);
  // The run happens inside the test's own process, and the current directory belongs to the whole
  // process. It is put back before the first assertion, because a failed ASSERT leaves the test at
  // once and would strand later tests in this folder.
  const fs::path before = fs::current_path();
  fs::current_path(started);
  const CBatchOutcome run =
      RunBatchInProcess({data, "--iterations", "3", "--save-results", "--verify", "training"});
  fs::current_path(before);
  ASSERT_EQ(run.exit, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(fs::path(lines[i]).parent_path(), fs::path(started)) << lines[i];
    EXPECT_TRUE(fs::is_regular_file(lines[i])) << lines[i];
  }
  EXPECT_EQ(lines[3], started + "/output.txt");
}

}  // namespace

}  // namespace quorvane
