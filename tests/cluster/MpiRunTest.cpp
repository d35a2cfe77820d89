// quorvane-batch under mpirun: on 1, 2 and 3 ranks (and 4 for the tree) every algorithm writes
// the plain program's results and output files byte for byte and prints its final error, a run
// killed under mpirun and resumed ends as the plain one, and a rank that dies or stops
// answering in the middle of a run ends it with a failure status, never a hang, leaving the
// results file with whole blocks.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/TempFolder.h"
#include "tests/batch/BatchProcess.h"
#include "tests/batch/BatchSupport.h"
#include "tests/batch/ChildProcess.h"

namespace quorvane {

namespace {

// A results block starts with this line and ends with it and two empty lines.
const std::string kBlockLine = std::string(49, '/') + "\r\n";
const std::string kBlockEnd = kBlockLine + "\r\n\r\n";

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// Two inputs on a 37 x 29 grid of the unit square and a smooth target, so that large networks
// have distinct centers to draw.
std::string SurfacePatterns(int count, double shift) {
  std::string text;
  for (int p = 0; p < count; ++p) {
    const double x = (p % 37) / 37.0, y = (p / 37 % 29) / 29.0 + shift;
    text += std::to_string(x) + " " + std::to_string(y) + " " +
            std::to_string(std::sin(3 * x) * std::cos(2 * y)) + "\r\n";
  }
  return text;
}

// mpirun may run as root here and on a machine of fewer cores than ranks.
class MpiRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    ::setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
  }
  // Every kernel call shared, so that small fits, which rank 0 would keep, take the ranks'
  // way; `share` "auto" leaves the choice to rank 0.
  static std::vector<std::string> Launcher(int ranks, std::vector<std::string> options = {},
                                           const std::string& share = "always") {
    std::vector<std::string> launcher = {
        QUORVANE_MPIEXEC,     "-n", std::to_string(ranks),        "--oversubscribe", "-x",
        "QUORVANE_THREADS=1", "-x", "QUORVANE_MPI_SHARE=" + share};
    launcher.insert(launcher.end(), options.begin(), options.end());
    return launcher;
  }
};

// Every file of a folder as its kind (the name's end after the stamp and any counter) and its
// bytes, in order: the names' stamps and counters differ from run to run.
std::multiset<std::pair<std::string, std::string>> FilesOf(const std::string& folder) {
  std::multiset<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const std::size_t kind = name.find_last_of('_');
    files.emplace(kind == std::string::npos ? name : name.substr(kind), ReadWhole(entry.path()));
  }
  return files;
}

TEST_F(MpiRun, EveryAlgorithmOnSeveralRanksWritesThePlainProgramsFiles) {
  CTempFolder inputs;
  const std::string surface = inputs.Write("surface.txt", SurfacePatterns(1200, 0.0));
  const std::string moved = inputs.Write("moved.txt", SurfacePatterns(500, 0.5));
  const std::vector<std::string> approximation = {
      surface, "--type", "approximation", "--seed", "17", "--save-results", "--desired-error", "0"};
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool growing = false;
    bool tree = false;  // its factors (207 KB) take the tree
  } cases[] = {
      {"Second Order Gradient Method, M = 161, verified",
       {"--algorithm", "sogm", "--units", "40", "--iterations", "12", "--trials", "2", "--verify",
        "training"},
       false,
       true},
      {"Second Order with a held-out validation set, weight decay and the best network kept",
       {"--algorithm", "sogm", "--units", "25", "--iterations", "15", "--validation-fraction",
        "0.25", "--weight-decay", "0.001", "--patience", "4", "--keep", "best"}},
      {"Improved Second Order Method, M = 121",
       {"--algorithm", "isom", "--units", "20", "--in-weights", "0.5:1.5", "--iterations", "10"}},
      {"Error Correction with growth to 14 units",
       {"--algorithm", "errcor", "--max-units", "14", "--iterations", "8"},
       true},
      {"Error Correction continued online on new data",
       {"--algorithm", "errcor", "--max-units", "6", "--iterations", "6", "--online-extra", "3",
        "--online-data", moved}},
      {"First Order Gradient Method",
       {"--algorithm", "fogm", "--units", "6", "--iterations", "300", "--learning-constant",
        "0.0001"}},
      {"Improved First Order Method",
       {"--algorithm", "ifom", "--units", "6", "--in-weights", "0.5:1.5", "--iterations", "300",
        "--learning-constant", "0.0001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = approximation;
    args.insert(args.end(), c.args.begin(), c.args.end());
    CTempFolder logs, plainFolder;
    std::vector<std::string> plain = {QUORVANE_BATCH_PROGRAM, "--output-folder",
                                      plainFolder.Path()};
    plain.insert(plain.end(), args.begin(), args.end());
    const CChildOutcome expected = RunChild(plain, logs.Path());
    ASSERT_EQ(expected.exit, 0) << expected.err;
    const auto expectedFiles = FilesOf(plainFolder.Path());
    ASSERT_FALSE(expectedFiles.empty());

    // On a fit whose kernels grow from call to call, rank 0's own choice too; with large
    // commands 4 ranks, where rank 1 passes them on to rank 3.
    for (const auto& [ranks, share] :
         {std::pair{1, "always"}, {2, "always"}, {3, "always"}, {3, "auto"}, {4, "always"}}) {
      if (std::string(share) == "auto" && !c.growing) continue;
      if (ranks == 4 && !c.tree) continue;
      SCOPED_TRACE(std::to_string(ranks) + " ranks, sharing " + share);
      CTempFolder folder;
      std::vector<std::string> command = Launcher(ranks, {}, share);
      command.push_back(QUORVANE_BATCH_PROGRAM);
      command.insert(command.end(), {"--output-folder", folder.Path()});
      command.insert(command.end(), args.begin(), args.end());
      const CChildOutcome run = RunChild(command, logs.Path(), std::chrono::seconds(120));
      ASSERT_EQ(run.exit, 0) << run.err;
      EXPECT_EQ(Lines(run.out).at(0), Lines(expected.out).at(0)) << "the final error";
      EXPECT_EQ(Lines(run.out).size(), Lines(expected.out).size());
      EXPECT_TRUE(FilesOf(folder.Path()) == expectedFiles) << "the files differ";
    }
  }
}

// Rank 0 killed mid-trial (as its host lost) and the job started again with --resume: the plain
// program's unbroken run, byte for byte.
TEST_F(MpiRun, AKilledRunResumedEndsAsThePlainUnbrokenRun) {
  CTempFolder inputs, logs, plainFolder, folder;
  const std::string surface = inputs.Write("surface.txt", SurfacePatterns(300, 0.0));
  const std::vector<std::string> training = {surface,
                                             "--type",
                                             "approximation",
                                             "--units",
                                             "10",
                                             "--iterations",
                                             "15",
                                             "--trials",
                                             "2",
                                             "--desired-error",
                                             "0",
                                             "--seed",
                                             "5",
                                             "--save-results"};
  auto args = [&](const std::string& output) {
    std::vector<std::string> all = training;
    all.insert(all.end(), {"--output-folder", output, "--save-network", output + "/net.ini"});
    return all;
  };
  CBatchProcess plain(args(plainFolder.Path()), logs.Path() + "/plain");
  const CProcessOutcome unbroken = plain.Wait();
  ASSERT_EQ(unbroken.exit, 0) << unbroken.err;
  const CRunEnd expected = RunEndOf(unbroken.out);
  ASSERT_FALSE(expected.network.empty());
  ASSERT_FALSE(expected.results.empty());

  const std::string checkpoint = folder.Path() + "/run.ckpt";
  std::vector<std::string> broken = args(folder.Path());
  broken.insert(broken.end(), {"--checkpoint", checkpoint, "--checkpoint-every", "4"});
  // Checkpoints at iterations 4, 8 and 12 of the first trial: killed after the third.
  ::setenv("QUORVANE_BATCH_KILL_AFTER_CHECKPOINTS", "3", 1);
  CBatchProcess killed(Launcher(2, {"-x", "QUORVANE_BATCH_KILL_AFTER_CHECKPOINTS"}), broken,
                       logs.Path() + "/killed");
  ::unsetenv("QUORVANE_BATCH_KILL_AFTER_CHECKPOINTS");
  EXPECT_NE(killed.Wait().exit, 0);
  ASSERT_TRUE(std::filesystem::exists(checkpoint));

  broken.insert(broken.end(), {"--resume", checkpoint});
  CBatchProcess resumed(Launcher(2), broken, logs.Path() + "/resumed");
  const CProcessOutcome outcome = resumed.Wait();
  ASSERT_EQ(outcome.exit, 0) << outcome.err;
  const CRunEnd end = RunEndOf(outcome.out);
  EXPECT_EQ(end.finalError, expected.finalError);
  EXPECT_EQ(end.network, expected.network);
  EXPECT_EQ(end.results, expected.results);
}

// mpirun's status is rank 0's for a run that failed, whether mpirun ends the job at a non-zero
// status or is told to go on.
TEST_F(MpiRun, RankZerosFailureIsMpirunsStatusUnderEitherRule) {
  CTempFolder inputs;
  const std::string xor4 = inputs.Write("xor.txt", "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exit;
  } cases[] = {
      {"a data file that cannot be opened", {inputs.Path() + "/missing.txt"}, 1},
      {"an error that stops being a number",
       {xor4, "--algorithm", "ifom", "--units", "2", "--out-weights", "1e200", "--iterations", "5"},
       3},
  };
  for (const auto& c : cases) {
    for (const bool goOn : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (goOn ? ", mpirun told to go on" : ""));
      CTempFolder logs, output;
      std::vector<std::string> command =
          Launcher(2, goOn ? std::vector<std::string>{"--mca", "orte_abort_on_non_zero_status", "0"}
                           : std::vector<std::string>{});
      command.push_back(QUORVANE_BATCH_PROGRAM);
      command.insert(command.end(), {"--output-folder", output.Path()});
      command.insert(command.end(), c.args.begin(), c.args.end());
      const CChildOutcome run = RunChild(command, logs.Path(), std::chrono::seconds(60));
      EXPECT_EQ(run.exit, c.exit) << run.err;
    }
  }
}

// The pid of a rank of the mpirun started as `launcher`: a process below it whose environment
// names the rank.
pid_t RankBelow(pid_t launcher, int rank) {
  auto parentOf = [](pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return pid_t{0};
    return static_cast<pid_t>(std::atol(text.c_str() + close + 4));  // ") S ppid"
  };
  const std::string wanted = "OMPI_COMM_WORLD_RANK=" + std::to_string(rank);
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const pid_t pid = std::atoi(entry.path().filename().c_str());
    if (pid <= 0) continue;
    pid_t up = pid;
    for (int depth = 0; depth < 4 && up > 1 && up != launcher; ++depth) up = parentOf(up);
    if (up != launcher) continue;
    const std::string environment = ReadWhole(entry.path().string() + "/environ");
    for (std::size_t at = 0; at < environment.size(); at = environment.find('\0', at) + 1) {
      if (environment.compare(at, wanted.size() + 1, wanted + '\0') == 0) return pid;
      if (environment.find('\0', at) == std::string::npos) break;
    }
  }
  return 0;
}

TEST_F(MpiRun, ARankThatDiesOrHangsOrAStopEndsTheRunWithWholeFiles) {
  CTempFolder inputs;
  const std::string surface = inputs.Write("surface.txt", SurfacePatterns(1200, 0.0));
  // Trials without end, each a few hundred kernel calls.
  const std::vector<std::string> training = {
      surface, "--type",        "approximation", "--units",         "30", "--iterations",
      "60",    "--trials",      "100000",        "--desired-error", "0",  "--seed",
      "3",     "--save-results"};
  const std::vector<std::string> mayGoOn = {"--mca", "orte_abort_on_non_zero_status", "0"};
  const std::string reported =
      "Error: Process 1 of the MPI run died or stopped answering; the training cannot go on "
      "without it.";
  const struct {
    const char* name;
    int rank;
    int signal;
    std::vector<std::string> options;
    std::string line;  // on standard error
    int exit;          // the status, or -1 for any failure
  } cases[] = {
      {"rank 1 killed, reported by rank 0", 1, SIGKILL, mayGoOn, reported, -1},
      {"rank 1 stopped, reported by rank 0", 1, SIGSTOP, {}, reported, 1},
      {"rank 1 killed under mpirun's own rule", 1, SIGKILL, {}, "noticed that process rank 1", -1},
      {"rank 0 asked to stop", 0, SIGTERM, {}, "quorvane-batch: stopped by SIGTERM", 143},
      {"rank 0 asked to stop, mpirun told to go on", 0, SIGTERM, mayGoOn,
       "quorvane-batch: stopped by SIGTERM", 143},
      // The servers hear nothing more from it and end the job themselves.
      {"rank 0 killed, mpirun told to go on", 0, SIGKILL, mayGoOn,
       "Error: Process 0 of the MPI run died or stopped answering; process ", -1},
      // A failed run's status, never the 2 of unusable arguments.
      {"rank 0 stopped, mpirun told to go on", 0, SIGSTOP, mayGoOn,
       "Error: Process 0 of the MPI run died or stopped answering; process ", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFolder logs, output;
    ::setenv("QUORVANE_MPI_TIMEOUT", "5", 1);
    std::vector<std::string> args = {"--output-folder", output.Path()};
    args.insert(args.end(), training.begin(), training.end());
    CBatchProcess batch(Launcher(3, c.options), args, logs.Path() + "/batch");
    ::unsetenv("QUORVANE_MPI_TIMEOUT");
    ASSERT_TRUE(batch.Started());
    ASSERT_TRUE(batch.WaitFor([&] { return batch.Err().find("trial 1: ") != std::string::npos; }));
    const pid_t target = RankBelow(batch.Pid(), c.rank);
    ASSERT_GT(target, 0);
    ::kill(target, c.signal);
    const auto start = std::chrono::steady_clock::now();
    const CProcessOutcome outcome = batch.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    if (c.exit < 0)
      EXPECT_NE(outcome.exit, 0);
    else
      EXPECT_EQ(outcome.exit, c.exit);
    EXPECT_NE(outcome.err.find(c.line), std::string::npos) << outcome.err;
    // A stopped run lists its final error and the results file.
    if (c.rank == 0 && c.signal == SIGTERM) {
      EXPECT_EQ(Lines(outcome.out).size(), 2u) << outcome.out;
    }
    // The results file holds the finished trials' blocks, each whole, and nothing after them.
    std::vector<std::string> results;
    for (const auto& entry : std::filesystem::directory_iterator(output.Path()))
      results.push_back(ReadWhole(entry.path()));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_GE(Count(results[0], kBlockEnd), 1u);
    EXPECT_TRUE(results[0].ends_with(kBlockEnd));
    EXPECT_EQ(Count(results[0], kBlockLine), 2 * Count(results[0], kBlockEnd));
    if (c.signal == SIGSTOP) ::kill(target, SIGKILL);
  }
}

}  // namespace

}  // namespace quorvane
