#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "results/ResultFiles.h"
#include "support/OrdinaryUser.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ResultFiles : public ::testing::Test {
 protected:
  void SetUp() override { host.SetExecutableFolder(folder.Path()); }
  std::vector<std::string> Reported() const { return reported; }
  ErrorReporter Report() {
    return [this](const std::string& text) { reported.push_back(text); };
  }

  CHeadlessHost host;
  CTempFolder folder;
  std::vector<std::string> reported;
};

TEST_F(ResultFiles, StampsAreUnpaddedAndATakenNameGetsACounterBeforeTheSuffix) {
  EXPECT_EQ(StampedName(CLocalTime{2011, 3, 19, 9, 5, 7}, "_result.txt"), "2011319_957_result.txt");
  EXPECT_EQ(StampedName(CLocalTime{2011, 11, 1, 0, 0, 0}, ""), "2011111_000");
  EXPECT_EQ(StampedName(CLocalTime{2011, 1, 11, 0, 0, 0}, ""), "2011111_000");
  EXPECT_EQ(StampedName(CLocalTime{2026, 12, 18, 23, 59, 59}, "_output.txt"),
            "20261218_235959_output.txt");
  EXPECT_EQ(StampedName(CLocalTime{2011, 3, 19, 9, 5, 7}, "_result.txt", 1),
            "2011319_957_result.txt");
  EXPECT_EQ(StampedName(CLocalTime{2011, 3, 19, 9, 5, 7}, "_result.txt", 2),
            "2011319_957_2_result.txt");
  EXPECT_EQ(StampedName(CLocalTime{2011, 3, 19, 9, 5, 7}, "_output.txt", 51),
            "2011319_957_51_output.txt");
}

TEST_F(ResultFiles, FilesOfTheSameSecondGetCountersAndNoneIsEmptied) {
  host.SetLocalTime(CLocalTime{2011, 3, 19, 9, 5, 7});
  std::vector<std::string> paths(3);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    ASSERT_TRUE(CreateResultFile(paths[i], Report()));
    EXPECT_EQ(Read(paths[i]), "");
    std::ofstream(paths[i], std::ios::binary) << "results of run " << i;
  }
  EXPECT_EQ(paths, (std::vector<std::string>{folder.Path() + "/2011319_957_result.txt",
                                             folder.Path() + "/2011319_957_2_result.txt",
                                             folder.Path() + "/2011319_957_3_result.txt"}));
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(Read(paths[i]), "results of run " + std::to_string(i)) << "never emptied";

  // The kinds count apart: the first output file of that second has no counter.
  COutputPaths output;
  ASSERT_TRUE(CreateOutputFiles(output, Report()));
  EXPECT_EQ(output.stamped, folder.Path() + "/2011319_957_output.txt");
  EXPECT_TRUE(Reported().empty());
}

TEST_F(ResultFiles, AnOlderFileWithTheSameUnpaddedNameIsKept) {
  // 1 November and 11 January share "2011111"; the later run must not empty the older file.
  const std::string older = folder.Write("2011111_000_result.txt", "older results");
  host.SetLocalTime(CLocalTime{2011, 11, 1, 0, 0, 0});
  std::string path;
  ASSERT_TRUE(CreateResultFile(path, Report()));
  EXPECT_EQ(path, folder.Path() + "/2011111_000_2_result.txt");
  EXPECT_EQ(Read(older), "older results");
}

// An installed program's folder cannot be written: the window's files go to Quorvane in the
// user's documents folder, which the first file creates with its parents.
TEST_F(ResultFiles, FilesOfAProgramInAFolderThatCannotBeWrittenGoToTheDocuments) {
  namespace fs = std::filesystem;
  const std::string installed = folder.Path() + "/usr/bin";
  fs::create_directories(installed);
  fs::permissions(installed, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
  const std::string home = folder.Path() + "/home";
  fs::create_directories(home);
  fs::permissions(home, fs::perms::all);  // the ordinary user's own home
  CScopedEnvironment environment;
  environment.Set("HOME", home);
  environment.Set("PATH", folder.Path() + "/no-programs");  // no xdg-user-dir: ~/Documents
  host.SetExecutableFolder(installed);
  host.SetLocalTime(CLocalTime{2011, 3, 19, 9, 5, 7});

  const auto answer = AnswerAsOrdinaryUser([&] {
    ::umask(022);
    std::string results;
    COutputPaths output;
    if (!CreateResultFile(results, Report()) || !CreateOutputFiles(output, Report()))
      return std::string();
    struct stat documents {
    }, quorvane{};
    ::stat((home + "/Documents").c_str(), &documents);
    ::stat((home + "/Documents/Quorvane").c_str(), &quorvane);
    return results + "|" + output.stamped + "|" + output.draft + "|" +
           std::to_string(documents.st_mode & 0777) + "|" + std::to_string(quorvane.st_mode & 0777);
  });
  ASSERT_TRUE(answer.has_value());
  const std::string target = home + "/Documents/Quorvane/";
  EXPECT_EQ(*answer, target + "2011319_957_result.txt|" + target + "2011319_957_output.txt|" +
                         target + ".output.txt.2011319_957|" + std::to_string(0755) + "|" +
                         std::to_string(0755));
  EXPECT_TRUE(fs::is_empty(installed));
}

TEST_F(ResultFiles, CreationFailuresAreReported) {
  // A missing folder is made when the first file needs it; one under a plain file cannot be.
  host.SetOutputFolder(folder.Write("plain.txt", "not a folder") + "/no/such/folder");
  std::string path;
  COutputPaths output;
  EXPECT_FALSE(CreateResultFile(path, Report()));
  EXPECT_FALSE(CreateOutputFiles(output, Report()));
  EXPECT_EQ(Reported(),
            (std::vector<std::string>{"Create Result File Failed!", "Create Result File Failed!"}));

  reported.clear();
  host.SetOutputFolder(folder.Path());
  std::filesystem::create_directory(folder.Path() + "/output.txt");
  EXPECT_FALSE(CreateOutputFiles(output, Report()));
  EXPECT_EQ(Reported(), std::vector<std::string>{"Create Result File Failed (output.txt)!"});
  EXPECT_TRUE(std::filesystem::is_regular_file(output.stamped)) << "the stamped file stays, empty";
}

TEST_F(ResultFiles, OutputFilesAreAStampedFileAndADraftBesideTheLatest) {
  const std::string latestBefore = folder.Write("output.txt", "old verification");
  host.SetLocalTime(CLocalTime{2011, 3, 19, 9, 5, 7});
  COutputPaths paths;
  ASSERT_TRUE(CreateOutputFiles(paths, Report()));
  EXPECT_EQ(paths.stamped, folder.Path() + "/2011319_957_output.txt");
  EXPECT_EQ(paths.latest, latestBefore);
  EXPECT_EQ(Read(paths.stamped), "");
  EXPECT_EQ(Read(paths.latest), "old verification") << "replaced only when the draft is done";
  EXPECT_EQ(std::filesystem::path(paths.draft).parent_path(), folder.Path())
      << "the draft is renamed over output.txt, so it must be in the same folder";
  EXPECT_TRUE(std::filesystem::is_regular_file(paths.draft));
  EXPECT_EQ(Read(paths.draft), "");

  COutputPaths second;
  ASSERT_TRUE(CreateOutputFiles(second, Report()));
  EXPECT_EQ(second.stamped, folder.Path() + "/2011319_957_2_output.txt");
  EXPECT_NE(second.draft, paths.draft) << "each verification has a draft of its own";
}

// Another user who can write the folder plants a link at the draft's predictable name, or at
// the stamped file's: neither is followed, the files get the next names, and the linked file
// keeps its bytes.
TEST_F(ResultFiles, ALinkAtAPredictableNameIsNeitherFollowedNorReplaced) {
  namespace fs = std::filesystem;
  host.SetLocalTime(CLocalTime{2011, 3, 19, 9, 5, 7});
  const std::string victim = folder.Write("victim.txt", "another user's file");
  const struct {
    const char* name;
    const char* link;  // planted before the verification
    const char* stamped;
    const char* draft;
  } cases[] = {
      {"the draft", ".output.txt.2011319_957", "2011319_957_output.txt",
       ".output.txt.2011319_957_2"},
      {"the stamped file", "2011319_957_output.txt", "2011319_957_2_output.txt",
       ".output.txt.2011319_957_2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      if (entry.path().filename() != "victim.txt") fs::remove(entry.path());
    fs::create_symlink(victim, folder.Path() + "/" + c.link);
    COutputPaths paths;
    ASSERT_TRUE(CreateOutputFiles(paths, Report()));
    EXPECT_EQ(paths.stamped, folder.Path() + "/" + c.stamped);
    EXPECT_EQ(paths.draft, folder.Path() + "/" + c.draft);
    EXPECT_TRUE(fs::is_symlink(folder.Path() + "/" + c.link)) << "left as it is";
    EXPECT_EQ(Read(victim), "another user's file");
  }
  std::string results;
  fs::create_symlink(victim, folder.Path() + "/2011319_957_result.txt");
  ASSERT_TRUE(CreateResultFile(results, Report()));
  EXPECT_EQ(results, folder.Path() + "/2011319_957_2_result.txt");
  EXPECT_EQ(Read(victim), "another user's file");
  EXPECT_TRUE(Reported().empty());
}

// A verification killed midway leaves its draft; the next files made in the folder remove it,
// and only drafts whose writer is gone: one still locked by its writer stays, and so does a
// link or a folder under a draft's name, or a file that is no draft.
TEST_F(ResultFiles, DraftsOfWritersThatAreGoneAreRemovedOthersStay) {
  namespace fs = std::filesystem;
  host.SetLocalTime(CLocalTime{2011, 3, 19, 9, 5, 7});
  const std::string victim = folder.Write("victim.txt", "another user's file");
  const std::string abandoned = folder.Write(".output.txt.2011319_950", "half an output");
  const std::string live = folder.Write(".output.txt.2011319_951", "a live writer's lines");
  const std::string link = folder.Path() + "/.output.txt.2011319_952";
  fs::create_symlink(victim, link);
  fs::create_directory(folder.Path() + "/.output.txt.2011319_953");
  const std::string other = folder.Write(".output.txt", "not a draft");
  // The live writer holds the lock on its draft as a running verification does.
  const int writer = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);

  for (const bool results : {true, false}) {
    SCOPED_TRACE(results ? "a results file" : "output files");
    if (!fs::exists(abandoned)) folder.Write(".output.txt.2011319_950", "half an output");
    std::string path;
    COutputPaths paths;
    ASSERT_TRUE(results ? CreateResultFile(path, Report()) : CreateOutputFiles(paths, Report()));
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_EQ(Read(live), "a live writer's lines");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_directory(folder.Path() + "/.output.txt.2011319_953"));
    EXPECT_EQ(Read(other), "not a draft");
    EXPECT_EQ(Read(victim), "another user's file");
  }
  ::close(writer);
  // Once its writer is gone, the next run removes that draft too, but never the one it makes.
  COutputPaths paths;
  ASSERT_TRUE(CreateOutputFiles(paths, Report()));
  EXPECT_FALSE(fs::exists(live));
  EXPECT_TRUE(fs::is_regular_file(paths.draft));
  COutputPaths second;
  ASSERT_TRUE(CreateOutputFiles(second, Report()));
  EXPECT_TRUE(fs::is_regular_file(paths.draft)) << "a live draft of this process stays";
  EXPECT_TRUE(Reported().empty());
}

}  // namespace

}  // namespace quorvane
