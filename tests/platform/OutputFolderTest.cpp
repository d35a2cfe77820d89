#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/OutputFolder.h"
#include "support/OrdinaryUser.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

namespace fs = std::filesystem;

// A user's HOME and a PATH that holds a stand-in `xdg-user-dir` with the given shell body, or
// none at all when the body is empty.
class OutputFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    home = folder.Path() + "/home";
    bin = folder.Path() + "/bin";
    fs::create_directories(home);
    fs::create_directories(bin);
    environment.Set("HOME", home);
    environment.Set("XDG_CONFIG_HOME", home + "/.config");
    environment.Set("PATH", bin);
  }
  void StandIn(const std::string& body) {
    const std::string path = folder.Write("bin/xdg-user-dir", "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                              fs::perms::group_read | fs::perms::others_read);
  }

  CTempFolder folder;
  CScopedEnvironment environment;
  std::string home;
  std::string bin;
};

TEST_F(OutputFolder, DocumentsAreWhatXdgUserDirAnswersElseTheHomesDocuments) {
  const struct {
    const char* standIn;  // empty: no xdg-user-dir on the PATH
    std::string expected;
  } cases[] = {
      {"[ \"$1\" = DOCUMENTS ] || exit 3; echo /data/My Papers", "/data/My Papers"},
      {"echo /data/Papers; exit 1", "HOME/Documents"},  // failed, whatever it printed
      {"exit 0", "HOME/Documents"},                     // answered nothing
      {"echo Papers", "HOME/Documents"},                // not an absolute path
      {"echo \"$HOME\"", "HOME/Documents"},             // no desktop session: the home itself
      {"echo \"$HOME/./\"", "HOME/Documents"},
      {"", "HOME/Documents"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.standIn);
    fs::remove(bin + "/xdg-user-dir");
    if (*c.standIn) StandIn(c.standIn);
    const std::string expected =
        c.expected.starts_with("HOME") ? home + c.expected.substr(4) : c.expected;
    EXPECT_EQ(DocumentsFolder(), expected);
  }
}

TEST_F(OutputFolder, AnExecutableFolderThatCanBeWrittenKeepsTheFiles) {
  const std::string executable = folder.Path() + "/unpacked";
  fs::create_directories(executable);
  StandIn("echo /data/Papers");
  EXPECT_TRUE(FolderCanBeWritten(executable));
  EXPECT_EQ(OutputFolderFor(executable), executable);
}

// Root may write into /usr/bin, yet an installed program never leaves its files there.
TEST_F(OutputFolder, TheBinFolderOfAnInstallPrefixNeverKeepsTheFiles) {
  StandIn("echo /data/Papers");
  for (const char* name : {"/prefix/bin", "/prefix/bin/", "/prefix/bin/.", "/bin"}) {
    SCOPED_TRACE(name);
    const std::string executable = folder.Path() + name;
    fs::create_directories(executable);
    EXPECT_TRUE(IsInstalledProgramFolder(executable));
    ASSERT_TRUE(FolderCanBeWritten(executable));
    EXPECT_EQ(OutputFolderFor(executable), "/data/Papers/Quorvane");
  }
  for (const char* name : {"/build/release", "/bin-tools", "/bin/quorvane-1.0"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsInstalledProgramFolder(folder.Path() + name));
  }
}

// As an installed program finds /usr/bin: the files go to Quorvane in the documents folder.
TEST_F(OutputFolder, AnExecutableFolderThatCannotBeWrittenSendsTheFilesToTheDocuments) {
  const std::string executable = folder.Path() + "/installed";
  fs::create_directories(executable);
  fs::permissions(executable, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  const std::string plainFile = folder.Write("plain.txt", "not a folder");
  StandIn("echo /data/Papers/");
  const auto answer = AnswerAsOrdinaryUser([&] {
    return std::to_string(FolderCanBeWritten(executable)) + "|" + OutputFolderFor(executable) +
           "|" + OutputFolderFor(plainFile) + "|" + OutputFolderFor(folder.Path() + "/missing");
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, "0|/data/Papers/Quorvane|/data/Papers/Quorvane|/data/Papers/Quorvane");

  fs::remove(bin + "/xdg-user-dir");
  EXPECT_EQ(AnswerAsOrdinaryUser([&] { return OutputFolderFor(executable); }),
            home + "/Documents/Quorvane");
}

}  // namespace

}  // namespace quorvane
