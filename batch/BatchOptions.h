#pragma once
// The command line of quorvane-batch: the run's settings as the value every front end fills
// (model/TrainingSetup.h), and what only the batch program has besides: the files it reads and
// writes, the verification, Online Training and the pictures. The numbers that the window's
// fields take are converted as those fields convert them.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/TrainingSetup.h"

namespace quorvane {

// Where Verification takes its sample from: a row of results/VerificationKinds, the window's
// verification mode, with what its row asks for.
struct CVerifyOption {
  std::optional<int> kind;  // none: no Verification
  std::string testingFile;
  // The grid dialog's fields in the order of its edits: MIN MAX N for every axis.
  std::vector<std::string> grid;
};

// Everything the command line asked for; an option left out keeps the window's own default.
struct CBatchOptions {
  std::string dataFile;
  int dataType = 0;  // 0 classification, 1 approximation
  CTrainingSetup setup;
  std::optional<std::string> paramsFile;  // with setup.network.fromFile
  bool saveResults = false;
  CVerifyOption verify;
  // Online Training's fields, typed as given: the extra units and the new data's file.
  std::optional<std::string> onlineExtra;
  std::optional<std::string> onlineData;
  std::optional<std::string> outputFolder;  // the current directory when not given
  std::optional<std::string> plotsFolder;   // where the plots' pictures go, when asked for
  std::optional<std::string> validationFile;
  std::optional<std::string> saveNetwork;     // where the network the run ends with is written
  std::optional<std::string> checkpointFile;  // where the run's state is kept
  std::uint32_t checkpointEvery = 0;          // iterations between two; 0: steps' ends only
  std::optional<std::string> resumeFile;      // the checkpoint the run continues from
  bool quiet = false;
  // A sweep's task: the settings table, the number of its row (from 1), and the table that
  // every task's run adds its line to.
  std::optional<std::string> gridFile;
  std::optional<std::uint32_t> task;
  std::optional<std::string> summaryFile;
  // The options given, flags included, by name, for what may go together.
  std::set<std::string> given;

  bool Given(const std::string& option) const { return given.count(option) != 0; }
};

// What the command line amounts to: a run with its options, a request for help or for the
// version, or a refusal with the reason to print.
struct CParsedCommandLine {
  enum class Kind { Run, Help, Version, Unusable };
  Kind kind = Kind::Run;
  CBatchOptions options;
  std::string problem;  // for Unusable: names the option and what is wrong with it
};

// The arguments after the program's name. With --grid, the options that need others (or
// exclude them) are checked only once a row's options are joined, by the overload below.
CParsedCommandLine ParseBatchArguments(const std::vector<std::string>& args);
// A sweep's task: its row's arguments, then the command line's, checked as one command line.
CParsedCommandLine ParseBatchArguments(const std::vector<std::string>& rowArgs,
                                       const std::vector<std::string>& args);

// How an option is written on the command line: alone, followed by its value, or not at all
// (quorvane-batch has no such option).
enum class OptionForm { Unknown, Flag, WithValue };
OptionForm BatchOptionForm(const std::string& option);

// The text --help prints.
std::string BatchHelp();
// The line --version prints.
std::string BatchVersion();
// The one line printed after an unusable argument.
extern const char* const kBatchUsageLine;

}  // namespace quorvane
