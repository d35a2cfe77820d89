#pragma once
// The command line of quorvane-batch turned into the answers the window's dialogs will get.
// Every number is kept as the text the user gave, after it was checked with the same field
// conversions the dialogs use, so the window reads exactly what a person would have typed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// How one row of the Initialization dialog draws its values: "Fixed as" or "Randomly Selected
// Between".
struct CDrawOption {
  bool given = false;
  bool random = false;
  std::string fixed;
  std::string low;
  std::string high;
};

// Where Verification takes its sample from: a row of results/VerificationKinds, the window's
// verification mode, with what its row asks for.
struct CVerifyOption {
  std::optional<int> kind;  // none: no Verification
  std::string testingFile;
  // The grid dialog's fields in the order of its edits: MIN MAX N for every axis.
  std::vector<std::string> grid;
};

// Everything the command line asked for; an option left out keeps the window's own default.
// Numbers are the user's text, already checked to convert in the field they are typed into.
struct CBatchOptions {
  std::string dataFile;
  int algorithm = 0;  // index in the algorithm list
  int dataType = 0;   // 0 classification, 1 approximation
  std::optional<std::string> units;
  std::optional<std::string> paramsFile;
  CDrawOption inWeights;
  CDrawOption outWeights;
  CDrawOption widths;
  std::optional<int> centerMode;  // 0 range, 1 inputs, 2 unique
  std::optional<std::string> learningConst;
  std::optional<std::string> momentum;
  std::optional<std::string> maxUnits;
  std::optional<std::string> iterations;
  std::optional<std::string> desiredError;
  std::optional<std::string> trials;
  std::optional<std::uint32_t> seed;
  bool saveResults = false;
  CVerifyOption verify;
  std::optional<std::string> onlineExtra;
  std::optional<std::string> onlineData;
  std::optional<std::string> outputFolder;  // the current directory when not given
  std::optional<std::string> plotsFolder;   // where the plots' pictures go, when asked for
  // Generalisation: a validation set from a file or a share of DATA, the patience, which
  // network the run ends with (none: the best with a validation set, else the last), weight
  // decay, and where the network the run ends with is written.
  std::optional<std::string> validationFile;
  std::optional<double> validationFraction;
  std::optional<std::uint32_t> patience;
  std::optional<bool> keepBest;
  double weightDecay = 0.0;
  std::optional<std::string> saveNetwork;
  bool quiet = false;
};

// What the command line amounts to: a run with its options, a request for help or for the
// version, or a refusal with the reason to print.
struct CParsedCommandLine {
  enum class Kind { Run, Help, Version, Unusable };
  Kind kind = Kind::Run;
  CBatchOptions options;
  std::string problem;  // for Unusable: names the option and what is wrong with it
};

// The arguments after the program's name.
CParsedCommandLine ParseBatchArguments(const std::vector<std::string>& args);

// The text --help prints.
std::string BatchHelp();
// The line --version prints.
std::string BatchVersion();
// The one line printed after an unusable argument.
extern const char* const kBatchUsageLine;

}  // namespace quorvane
