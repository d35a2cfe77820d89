// quorvane-batch --checkpoint and --resume: a run whose process dies after a checkpoint (killed,
// or stopped by a signal) and is resumed with the same command ends with the unbroken run's
// final error, network file and results file, byte for byte, for trials, growth and a run
// without --seed; a checkpoint of another command, other data, another version, or a damaged
// one is refused with exit status 2 and a line that says why.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "batch/PicturePainter.h"
#include "session/CheckpointFile.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchProcess.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

// Adds the same saving options to each command, so that two runs of the same args differ only in
// the folder they write to and their files can be compared.
std::vector<std::string> Command(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> command = args;
  for (const std::string& arg : {std::string("--save-results"), std::string("--output-folder"),
                                 folder, std::string("--save-network"), folder + "/net.ini"})
    command.push_back(arg);
  return command;
}

// The program as a child with the test hook that makes it signal itself after K checkpoints.
CProcessOutcome RunChild(const std::vector<std::string>& args, const std::string& logs,
                         const std::string& kill) {
  // The hook travels in the environment, so an empty kill has to unset it: a value left in the
  // test's own environment would otherwise stop a run that is meant to finish. It is unset again
  // once the child has been started.
  if (kill.empty())
    ::unsetenv("QUORVANE_BATCH_KILL_AFTER_CHECKPOINTS");
  else
    ::setenv("QUORVANE_BATCH_KILL_AFTER_CHECKPOINTS", kill.c_str(), 1);
  CBatchProcess batch(args, logs);
  ::unsetenv("QUORVANE_BATCH_KILL_AFTER_CHECKPOINTS");
  return batch.Wait();
}

CCheckpoint ReadCheckpoint(const std::string& path) {
  std::vector<CCheckpoint> runs;
  EXPECT_FALSE(DecodeCheckpoints(ReadWhole(path), runs).has_value());
  EXPECT_EQ(runs.size(), 1u);
  // The checks above do not end the test, so a file that was refused gives an empty checkpoint
  // here instead of a read from an empty vector.
  return runs.empty() ? CCheckpoint() : runs.front();
}

// For each case one child runs to its end undisturbed, and a second one in another folder is
// stopped by the hook and taken up by a third. The final error, network and results of the third
// must equal those of the first.
TEST(BatchCheckpoint, AKilledRunResumedEndsAsTheUnbrokenRunByteForByte) {
  CTempFolder inputs;
  const std::string xor40 = inputs.Write("xor.txt", TwoClassPatterns(40));
  const std::string curve = inputs.Write("curve.txt", CurvePatterns(24, -3.0));
  const std::vector<std::string> trials = {xor40, "--units",         "4", "--iterations",
                                           "15",  "--trials",        "3", "--seed",
                                           "21",  "--desired-error", "0"};
  const std::vector<std::string> growth = {curve,
                                           "--type",
                                           "approximation",
                                           "--algorithm",
                                           "errcor",
                                           "--max-units",
                                           "5",
                                           "--iterations",
                                           "10",
                                           "--seed",
                                           "4"};
  const std::vector<std::string> kept = {xor40,  "--algorithm",  "fogm", "--units",
                                         "3",    "--iterations", "120",  "--trials",
                                         "2",    "--seed",       "9",    "--validation-fraction",
                                         "0.25", "--patience",   "40"};
  const struct {
    const char* name;
    // A reference and not a copy, because the map below is keyed by its address: the three cases
    // on trials share one unbroken run, so six cases need only three of them.
    const std::vector<std::string>& args;
    const char* every;
    // "2" stops the child after its second checkpoint; "5:15" does so after the fifth, with signal
    // 15, which is SIGTERM.
    const char* kill;  // after how many checkpoints, and with which signal
  } cases[] = {
      {"Second Order, killed in the first trial", trials, "4", "2"},
      {"Second Order, killed in the last trial", trials, "4", "9"},
      {"Second Order, stopped by SIGTERM", trials, "2", "5:15"},
      {"Error Correction, killed in its third unit", growth, "3", "8"},
      {"Error Correction, killed after its first unit", growth, "100", "1"},
      {"First Order with validation and the best kept", kept, "25", "3"},
  };
  // The unbroken run of each command, run once.
  std::map<const std::vector<std::string>*, CRunEnd> unbroken;
  // Kept apart from the output folders, so that the logs do not count among the files checked at
  // the end of each case.
  CTempFolder logs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!unbroken.count(&c.args)) {
      CTempFolder folder;
      const CProcessOutcome whole =
          RunChild(Command(c.args, folder.Path()), logs.Path() + "/u", "");
      ASSERT_EQ(whole.exit, 0) << whole.err;
      unbroken[&c.args] = RunEndOf(whole.out);
    }
    const CRunEnd& expected = unbroken[&c.args];
    // Two empty texts would compare equal below, so the unbroken run must really have produced its
    // files.
    ASSERT_FALSE(expected.results.empty());
    ASSERT_FALSE(expected.network.empty());

    CTempFolder broken;
    std::vector<std::string> args = Command(c.args, broken.Path());
    const std::string checkpoint = broken.Path() + "/run.ckpt";
    for (const std::string& arg : {std::string("--checkpoint"), checkpoint,
                                   std::string("--checkpoint-every"), std::string(c.every)})
      args.push_back(arg);
    const CProcessOutcome stopped = RunChild(args, logs.Path() + "/k", c.kill);
    // An exit of 0 would mean that the run finished before the hook struck, and the resume would
    // then prove nothing about a broken run.
    EXPECT_NE(stopped.exit, 0) << "the process ended by its signal";
    ASSERT_TRUE(std::filesystem::exists(checkpoint));
    // Only --resume is added. The rest of the command stays as it was, because a checkpoint is
    // refused when its settings differ, and --checkpoint goes on naming the very file that is
    // resumed from.
    args.push_back("--resume");
    args.push_back(checkpoint);
    const CProcessOutcome resumed = RunChild(args, logs.Path() + "/r", "");
    ASSERT_EQ(resumed.exit, 0) << resumed.err;
    const CRunEnd files = RunEndOf(resumed.out);
    EXPECT_EQ(files.finalError, expected.finalError);
    EXPECT_EQ(files.network, expected.network);
    EXPECT_EQ(files.results, expected.results);
    // Only the checkpoint and the run's files: no draft is left beside them.
    std::size_t entries = 0;
    // The three are run.ckpt, net.ini and the results file.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(broken.Path()))
      ++entries;
    EXPECT_EQ(entries, 3u);
  }
}

// Without --seed the run draws one and keeps it: resumed, it is the run of that seed.
TEST(BatchCheckpoint, ARunWithoutSeedResumesWithTheSeedItDrew) {
  // The broken run goes first here, since the seed for the unbroken one is known only from its
  // checkpoint.
  CTempFolder inputs, logs, unbroken, broken;
  const std::string data = inputs.Write("xor.txt", TwoClassPatterns(40));
  const std::vector<std::string> base = {
      data, "--units", "3", "--iterations", "12", "--trials", "3", "--desired-error", "0"};
  std::vector<std::string> args = Command(base, broken.Path());
  const std::string checkpoint = broken.Path() + "/run.ckpt";
  args.insert(args.end(), {"--checkpoint", checkpoint, "--checkpoint-every", "5"});
  RunChild(args, logs.Path() + "/k", "3");
  ASSERT_TRUE(std::filesystem::exists(checkpoint));
  // Read before the resume, which is given the same path for its own checkpoints and may write
  // over the file.
  const std::uint32_t seed = ReadCheckpoint(checkpoint).seed;
  args.insert(args.end(), {"--resume", checkpoint});
  const CProcessOutcome resumed = RunChild(args, logs.Path() + "/r", "");
  ASSERT_EQ(resumed.exit, 0) << resumed.err;

  std::vector<std::string> seeded = Command(base, unbroken.Path());
  // The drawn seed is now given openly. If the resumed run had drawn a new one instead, its
  // networks and so its files would differ from this run's.
  seeded.insert(seeded.end(), {"--seed", std::to_string(seed)});
  const CProcessOutcome whole = RunChild(seeded, logs.Path() + "/u", "");
  ASSERT_EQ(whole.exit, 0) << whole.err;
  const CRunEnd expected = RunEndOf(whole.out);
  const CRunEnd files = RunEndOf(resumed.out);
  EXPECT_EQ(files.finalError, expected.finalError);
  EXPECT_EQ(files.network, expected.network);
  EXPECT_EQ(files.results, expected.results);
}

// Resumed from its last checkpoint, a run has only its end to make: the same final error, files
// and, drawn from the checkpoint's curves and network, the same pictures.
TEST(BatchCheckpoint, AFinishedRunResumedWritesItsFilesAgainAlike) {
  CTempFolder inputs, output;
  const std::string data = inputs.Write("xor.txt", TwoClassPatterns(24));
  std::vector<std::string> args = Command(
      {data, "--units", "3", "--iterations", "8", "--trials", "2", "--seed", "3"}, output.Path());
  args.insert(args.end(), {"--checkpoint", output.Path() + "/run.ckpt"});
  // Where pictures cannot be painted the test still compares the error and the files; drawn then
  // stays empty and the last loop has nothing to do.
  const bool pictures = PicturesCanBePainted();
  if (pictures) args.insert(args.end(), {"--plots", output.Path()});
  const CBatchOutcome whole = RunBatchInProcess(args);
  ASSERT_EQ(whole.exit, 0) << whole.err;
  const CRunEnd expected = RunEndOf(whole.out);
  const std::vector<std::string> names = {"/iterations.png", "/summary.png", "/map.png"};
  std::vector<std::string> drawn;
  if (pictures) {
    // Read now, because the resumed run paints into the same folder under the same names.
    for (const std::string& name : names) drawn.push_back(ReadWhole(output.Path() + name));
  }
  args.insert(args.end(), {"--resume", output.Path() + "/run.ckpt"});
  const CBatchOutcome resumed = RunBatchInProcess(args);
  ASSERT_EQ(resumed.exit, 0) << resumed.err;
  // Both runs write to the same folder, so any paths they print agree too and the whole output can
  // be compared line by line.
  EXPECT_EQ(Lines(resumed.out), Lines(whole.out)) << "the same final error and files";
  const CRunEnd files = RunEndOf(resumed.out);
  EXPECT_EQ(files.network, expected.network);
  EXPECT_EQ(files.results, expected.results);
  for (std::size_t i = 0; i < drawn.size(); ++i)
    EXPECT_EQ(ReadWhole(output.Path() + names[i]), drawn[i]) << names[i];
}

// One good run supplies the checkpoint and its results file. Each case then spoils a single thing,
// the bytes, the command, the data or the results file, and expects a refusal whose first line
// names that problem.
TEST(BatchCheckpoint, ACheckpointThatDoesNotBelongIsRefused) {
  CTempFolder inputs, output;
  const std::string data = inputs.Write("xor.txt", TwoClassPatterns(24));
  const std::string checkpoint = output.Path() + "/run.ckpt";
  const std::vector<std::string> command = {data,
                                            "--units",
                                            "3",
                                            "--iterations",
                                            "8",
                                            "--seed",
                                            "3",
                                            "--save-results",
                                            "--output-folder",
                                            output.Path(),
                                            "--checkpoint",
                                            checkpoint};
  ASSERT_EQ(RunBatchInProcess(command).exit, 0);
  const std::string good = ReadWhole(checkpoint);
  const CCheckpoint decoded = ReadCheckpoint(checkpoint);
  // Taken from the checkpoint, which records where the run put its results; the command names only
  // the folder.
  const std::string resultsPath = decoded.snapshot.resultsPath;

  CCheckpoint otherVersion = decoded;
  otherVersion.version = "quorvane-batch 0.1";
  std::string flipped = good;
  // One bit in the middle of the file, well past the 20 bytes of signature, format and length. The
  // length still fits, so it is the checksum that gives the change away.
  flipped[flipped.size() / 2] ^= 0x10;
  std::string otherFormat = good;
  // Byte 8 follows the eight letters of "QRVNCKPT" and is the lowest byte of the little-endian
  // format number, so the file now claims format 9 instead of 2.
  otherFormat[8] = 9;

  const struct {
    const char* name;
    std::string bytes;                // the checkpoint's, or empty: none
    // Appended after the command's own options, so "--iterations 9" follows "--iterations 8" and
    // is the value the refusal reports as "here".
    std::vector<std::string> change;  // options added to the command
    std::string data;                 // DATA's bytes, or empty: as written
    bool shortenResults = false;
    const char* problem;
  } cases[] = {
      {"other data", good, {}, TwoClassPatterns(25), false, "was written for other data"},
      {"other options",
       good,
       {"--iterations", "9"},
       "",
       false,
       "belongs to another command: --iterations is 8 there and 9 here"},
      {"other version",
       EncodeCheckpoints({otherVersion}),
       {},
       "",
       false,
       "was written by quorvane-batch 0.1, not by this quorvane-batch"},
      {"truncated", good.substr(0, good.size() - 9), {}, "", false, "is damaged"},
      {"a byte changed", flipped, {}, "", false, "is damaged"},
      {"another format", otherFormat, {}, "", false, "checkpoint format"},
      {"not a checkpoint", "0.5 0.5 1\r\n", {}, "", false, "is not a quorvane-batch checkpoint"},
      {"the runs of several networks",
       EncodeCheckpoints({decoded, decoded}),
       {},
       "",
       false,
       "is not a quorvane-batch checkpoint"},
      {"missing", "", {}, "", false, "cannot be read"},
      {"results file cut shorter", good, {}, "", true, "is gone or shorter than it was"},
  };
  // Kept whole, so that the file can be put back after the case that shortens it.
  const std::string results = ReadWhole(resultsPath);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = inputs.Path() + "/given.ckpt";
    // Clears the file of the case before; otherwise the case "missing", which writes none, would
    // find that one.
    std::filesystem::remove(path);
    if (!c.bytes.empty()) inputs.Write("given.ckpt", c.bytes);
    // Written anew for each case, since the case "other data" leaves 25 patterns behind where the
    // checkpoint was made from 24.
    inputs.Write("xor.txt", c.data.empty() ? TwoClassPatterns(24) : c.data);
    // A single byte less is enough: the checkpoint holds how many bytes of results had been
    // written, and the file no longer has that many.
    if (c.shortenResults) std::filesystem::resize_file(resultsPath, results.size() - 1);
    std::vector<std::string> args = command;
    args.insert(args.end(), c.change.begin(), c.change.end());
    // The damaged copy has a path of its own, apart from the run.ckpt that --checkpoint names.
    args.insert(args.end(), {"--resume", path});
    const CBatchOutcome outcome = RunBatchInProcess(args);
    EXPECT_EQ(outcome.exit, kBatchUnusable);
    const std::vector<std::string> err = Lines(outcome.err);
    ASSERT_FALSE(err.empty());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the prefix.
    EXPECT_EQ(err[0].rfind("quorvane-batch: --resume: ", 0), 0u) << err[0];
    EXPECT_NE(err[0].find(c.problem), std::string::npos) << err[0];
    EXPECT_TRUE(outcome.out.empty()) << "nothing was trained or written";
    if (c.shortenResults) std::ofstream(resultsPath, std::ios::binary) << results;
  }
}

TEST(BatchCheckpoint, TheOptionsGoTogetherOnlyAsTheyCan) {
  CTempFolder inputs;
  const std::string data = inputs.Write("xor.txt", TwoClassPatterns(12));
  // The last case puts the checkpoint below xor.txt, a plain file, so the part of the path before
  // the name exists but is no folder.
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{data, "--checkpoint-every", "5"}, "--checkpoint-every: needs --checkpoint"},
      {{data, "--checkpoint", "c", "--checkpoint-every", "0"}, "--checkpoint-every: \"0\""},
      {{data, "--algorithm", "errcor", "--online-extra", "2", "--checkpoint", "c"},
       "--checkpoint: does not apply to --online-extra"},
      {{data, "--checkpoint", data + "/run.ckpt"}, "--checkpoint: " + data + " is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const CBatchOutcome outcome = RunBatchInProcess(c.args);
    EXPECT_EQ(outcome.exit, kBatchUnusable);
    // The problem is only a part of the message, so the wording around it may change without
    // breaking the test.
    EXPECT_NE(outcome.err.find(c.problem), std::string::npos) << outcome.err;
  }
}

// A checkpoint that cannot be written ends the run as failed: it could not be taken up again.
// Drafts that killed writers left beside the checkpoint go; a live writer's stays.
TEST(BatchCheckpoint, DraftsOfKilledWritersGoAndACheckpointNotWrittenFailsTheRun) {
  CTempFolder inputs, output, logs;
  const std::string data = inputs.Write("xor.txt", TwoClassPatterns(24));
  const std::string checkpoint = output.Path() + "/run.ckpt";
  // Still fits a 32-bit process number but lies far above the highest that Linux gives out,
  // 4194304, so no process can have it.
  const std::string dead = output.Write(".run.ckpt.2147483000", "half");
  // The test's own process number, which is certain to be alive while the run clears drafts away.
  const std::string live = output.Write(".run.ckpt." + std::to_string(::getpid()), "half");
  const std::vector<std::string> args = {data, "--units",      "3",       "--iterations",
                                         "8",  "--trials",     "3",       "--seed",
                                         "3",  "--checkpoint", checkpoint};
  ASSERT_EQ(RunBatchInProcess(args).exit, 0);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(checkpoint));

  // Below the size of a checkpoint, so its first write fails as on a full disk.
  const rlim_t limit = std::filesystem::file_size(checkpoint) / 2;
  // The first run's checkpoint has to go, or the last check could not tell whether the failing run
  // had left one.
  std::filesystem::remove(checkpoint);
  // Run as a child, so that the limit binds that process alone and the test can go on writing its
  // own files.
  CBatchProcess batch(args, logs.Path() + "/batch", limit);
  const CProcessOutcome outcome = batch.Wait();
  // Not the status of a refused command: the run had started and then failed.
  EXPECT_EQ(outcome.exit, 1);
  EXPECT_NE(outcome.err.find("Error: Writing the checkpoint failed: " + checkpoint + ": "),
            std::string::npos)
      << outcome.err;
  // The bytes that did fit were never put in the checkpoint's place, so no cut-off file stands
  // under its name.
  EXPECT_FALSE(std::filesystem::exists(checkpoint));
}

}  // namespace

}  // namespace quorvane
