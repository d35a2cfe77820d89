// The desktop's launcher as a child of ours, with stand-in `xdg-open` scripts on the PATH: its
// exit status is the answer, the path reaches it as one argument untouched by any shell, and a
// launcher that is still running when we stop asking is reaped without being waited for.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/SystemServices.h"
#include "support/StandInLauncher.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

// Asks until the launcher answers, for at most ten seconds.
std::optional<bool> AnswerOf(CViewerLaunch& launch) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!launch.Answer() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return launch.Answer();
}

// A path that a shell would split, expand and run commands from.
const std::string kAwkwardPath = "/tmp/a b/it's \"$(touch pwned)\"; `id` *.txt";

TEST(ViewerLaunch, TheLaunchersExitStatusIsTheAnswer) {
  struct Case {
    const char* name;
    std::string body;
    bool handedOver;
  };
  const Case cases[] = {
      {"hands the file over", CStandInLauncher::Record() + "\nexit 0", true},
      {"takes a moment, then hands it over", "sleep 0.2\nexit 0", true},
      {"no method available", "exit 3", false},
      {"the viewer it ran failed", "exit 4", false},
      {"killed", "kill -KILL $$", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStandInLauncher standIn(c.body);
    CViewerLaunch launch(kAwkwardPath);
    EXPECT_EQ(AnswerOf(launch), c.handedOver);
    EXPECT_EQ(launch.Answer(), c.handedOver) << "the answer stays";
  }
}

TEST(ViewerLaunch, ThePathIsTheOneArgumentAsGiven) {
  CStandInLauncher standIn(CStandInLauncher::Record());
  CViewerLaunch launch(kAwkwardPath);
  ASSERT_EQ(AnswerOf(launch), true);
  EXPECT_EQ(standIn.Arguments(), "1\n" + kAwkwardPath + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(ViewerLaunch, NoLauncherOnThePathAnswersAtOnce) {
  CTempFolder empty;
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", empty.Path().c_str(), 1);
  CViewerLaunch launch("/tmp/out.txt");
  const std::optional<bool> answer = launch.Answer();
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(answer, false);
}

TEST(ViewerLaunch, ALauncherStillRunningIsLeftToRunAndReapedWhenItEnds) {
  CStandInLauncher standIn("echo $$ >\"$(dirname \"$0\")/pid\"\nexec sleep 30");
  pid_t pid = 0;
  {
    CViewerLaunch launch("/tmp/out.txt");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid == 0 && std::chrono::steady_clock::now() < giveUp) {
      std::ifstream(standIn.Folder() + "/pid") >> pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(pid, 0);
    EXPECT_EQ(launch.Answer(), std::nullopt);
  }  // not waited for here
  const std::string proc = "/proc/" + std::to_string(pid);
  EXPECT_TRUE(std::filesystem::exists(proc)) << "still running";
  ::kill(pid, SIGTERM);
  // A zombie keeps its /proc entry until it is reaped.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::filesystem::exists(proc) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(std::filesystem::exists(proc)) << "reaped";
}

}  // namespace

}  // namespace quorvane
