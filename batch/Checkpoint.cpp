/*
 * Turns a command's options into the list of named settings that identify its run, and decides
 * before the session starts whether a checkpoint may be continued. PrepareCheckpointing builds
 * that list first, because Mismatch compares the decoded checkpoint with it, then checks the
 * results file, and settles the seed last. Each refusal prints its reason and returns before the
 * options' seed is touched. Input files enter the list as hashes of their bytes, not as paths, so
 * a moved or renamed copy still matches.
 */
#include "batch/Checkpoint.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/training/Algorithms.h"
#include "platform/SystemServices.h"
#include "session/CheckpointSettings.h"
#include "session/CheckpointWriting.h"

namespace quorvane {

namespace {

// "bytes" and the FNV-1a hash of the file's bytes, or "unreadable" (the session then says why).
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "unreadable";
  // The hash of no bytes starts the chain, so an empty file still gives a "bytes" value, distinct
  // from "none" and "unreadable".
  std::uint64_t hash = CheckpointHash({});
  char buffer[1 << 16];
  // The last read usually comes up short and fails, yet its bytes count: 70000 bytes arrive as
  // 65536 and then 4464 with the stream already failed. The read after that gets 0 and ends the
  // loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    hash = CheckpointHash({buffer, static_cast<std::size_t>(in.gcount())}, hash);
  // The end of the file also leaves the stream failed, so only bad() tells a read error from a
  // normal end.
  if (in.bad()) return "unreadable";
  char text[40];
  std::snprintf(text, sizeof text, "bytes %016llx", static_cast<unsigned long long>(hash));
  return text;
}

// An option that was not given becomes "none", so giving a file on one side only is a difference
// too.
std::string Optional(const std::optional<std::string>& path) {
  return path ? FileBytes(*path) : "none";
}

// Input files are named by what they hold, so a refusal says which differs.
bool IsInputFile(const std::string& name) {
  // These must stay spelled as in CheckpointSettings; a name missing here would have its raw
  // hashes printed by Mismatch.
  return name == "DATA" || name == "--params" || name == "--validation" || name == "--online-data";
}

// Only prints; the caller still has to return kBatchUnusable.
void Refuse(const CBatchConsole& console, const std::string& text) {
  console.err << "quorvane-batch: --resume: " + text + '\n' << kBatchUsageLine << '\n';
}

// Why the checkpoint cannot continue this command, or none.
std::optional<std::string> Mismatch(const std::string& path, const CCheckpoint& checkpoint,
                                    const std::vector<CCheckpointSetting>& settings) {
  const std::string version = BatchVersion();
  // Only the first line of the version text is compared; without a line break substr takes the
  // whole text.
  const std::string here = version.substr(0, version.find('\n'));
  // The version is checked before the settings, so another program's checkpoint is refused for
  // that even when its settings differ too.
  if (checkpoint.version != here)
    return path + " was written by " + checkpoint.version + ", not by this " + here;
  if (const std::optional<CSettingChange> change = FirstSettingChange(checkpoint, settings)) {
    if (!change->setting) return path + " belongs to another command: it names other settings";
    const auto& [name, value] = *change->setting;
    if (IsInputFile(name))
      return path + " was written for other data: the bytes of " + name +
             " are not those the run trained on";
    // A setting the checkpoint has no value for reads as "not set" on its side.
    return path + " belongs to another command: " + name + " is " +
           change->kept.value_or("not set") + " there and " + value + " here";
  }
  return std::nullopt;
}

}  // namespace

std::vector<CCheckpointSetting> CheckpointSettings(const CBatchOptions& o) {
  const CTrainingSetup& s = o.setup;
  const CGeneralisationSetup& g = s.generalisation;
  // The names are stored with the values and shown in refusals, so changing a name or a value's
  // text makes earlier checkpoints mismatch. The checkpoint and resume paths are left out, so a
  // resumed run may write its checkpoints elsewhere.
  std::vector<CCheckpointSetting> settings = {
      {"DATA", FileBytes(o.dataFile)},
      {"--type", o.dataType == 0 ? "classification" : "approximation"},
      {"--algorithm", AlgorithmAt(s.algorithm).scriptName},
      {"--units", std::to_string(s.network.units)},
      {"--params", Optional(o.paramsFile)},
      {"--in-weights", DrawRowText(s.network.rows[0])},
      {"--out-weights", DrawRowText(s.network.rows[1])},
      {"--widths", DrawRowText(s.network.rows[2])},
      {"--centers", std::to_string(s.network.centerMode)},
      {"--learning-constant", ExactText(s.learningConst)},
      {"--momentum", ExactText(s.momentum)},
      {"--max-units", std::to_string(s.maxUnits)},
      {"--iterations", s.iterations ? std::to_string(*s.iterations) : "default"},
      {"--desired-error", ExactText(s.desiredError)},
      {"--trials", std::to_string(s.trials)},
      {"--seed", s.seed ? std::to_string(*s.seed) : "drawn for the run"},
      {"--validation", Optional(o.validationFile)},
      {"--validation-fraction", ExactText(g.validationFraction)},
      {"--patience", std::to_string(g.patience)},
      {"--keep", g.keepBest ? (*g.keepBest ? "best" : "last") : "default"},
      {"--weight-decay", ExactText(g.weightDecay)},
      {"improvement tolerance", ExactText(g.improvementTolerance)},
      {"--recover-singular", s.recoverSingular ? "on" : "off"},
      {"--save-results", o.saveResults ? "on" : "off"},
      {"--online-extra", o.onlineExtra.value_or("none")},
      {"--online-data", Optional(o.onlineData)},
  };
  return settings;
}

int PrepareCheckpointing(CBatchOptions& options, CCheckpointing& checkpointing,
                         const CBatchConsole& console) {
  if (!options.checkpointFile && !options.resumeFile) return 0;
  if (options.checkpointFile) {
    const std::filesystem::path file(*options.checkpointFile);
    std::error_code error;
    // A bare file name has no parent path, so the current folder is checked instead.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, error)) {
      console.err << "quorvane-batch: --checkpoint: " + folder.string() + " is not a folder\n"
                  << kBatchUsageLine << '\n';
      return kBatchUnusable;
    }
    RemoveDeadWritersDrafts(*options.checkpointFile);
  }
  // This must come before the seed is written into the options below. Taken afterwards, a run
  // without --seed would record a number where it now records "drawn for the run".
  checkpointing.settings = CheckpointSettings(options);
  // A given --seed wins over the tick count; when resuming, the checkpoint's seed replaces either
  // one.
  checkpointing.seed = options.setup.seed.value_or(SystemTickCount());
  if (options.resumeFile) {
    const std::string& path = *options.resumeFile;
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
      Refuse(console, path + " cannot be read");
      return kBatchUnusable;
    }
    // The decoder takes a list, but only a file holding exactly one run gets past the check below.
    std::vector<CCheckpoint> runs;
    std::optional<CheckpointRefusal> refusal = DecodeCheckpoints(bytes, runs);
    // A file of several runs (the Python package's, for several networks) holds no batch run.
    if (!refusal && runs.size() != 1) refusal = CheckpointRefusal::NotACheckpoint;
    if (refusal) {
      Refuse(console, path + (*refusal == CheckpointRefusal::NotACheckpoint
                                  ? " is not a quorvane-batch checkpoint"
                              : *refusal == CheckpointRefusal::OtherFormat
                                  ? " is of a checkpoint format this quorvane-batch does not read"
                                  : " is damaged: cut short, or changed since it was written"));
      return kBatchUnusable;
    }
    CCheckpoint& checkpoint = runs.front();
    if (const std::optional<std::string> mismatch =
            Mismatch(path, checkpoint, checkpointing.settings)) {
      Refuse(console, *mismatch);
      return kBatchUnusable;
    }
    // The results file goes on after the blocks it had; one cut shorter lost some of them.
    const std::string& results = checkpoint.snapshot.resultsPath;
    // An empty path means there are no results to continue, and the check is skipped. A longer
    // file passes, as the run may have written on after its last checkpoint: with 4096 bytes
    // recorded, 5000 are accepted and 4000 refused.
    struct stat status {};
    if (!results.empty() &&
        (::stat(results.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
         static_cast<std::uint64_t>(status.st_size) < checkpoint.snapshot.resultsBytes)) {
      Refuse(console, "the results file " + results + " that " + path +
                          " continues is gone or shorter than it was");
      return kBatchUnusable;
    }
    checkpointing.seed = checkpoint.seed;
    // The move comes last because checkpoint and results both refer into the object it empties.
    checkpointing.resume = std::move(checkpoint);
  }
  // From here a drawn seed looks like a given one to whoever reads the options. A --seed given
  // when resuming has already matched the checkpoint's setting.
  options.setup.seed = checkpointing.seed;
  return 0;
}

}  // namespace quorvane
