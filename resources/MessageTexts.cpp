/*
 * Supplies message wording in two forms: constants for fixed texts, and functions that build a
 * string when a number, path or system reason has to go in. The functions make no checks of their
 * own; they word a decision the caller has already taken. The constants rely on the extern
 * declarations in the header, because a const object at namespace scope otherwise has internal
 * linkage and other files could not link to it.
 */
#include "resources/MessageTexts.h"

#include <iterator>

#include "platform/NumberConversion.h"

namespace quorvane {

const char* const kMsgCannotOpenFile = "Sorry, Cannot Open File!";
const char* const kMsgDataFileIncomplete = "Data file is incompleted!";
const char* const kMsgNoInputs = "Number of Inputs Should Be Larger Than Zero";
const char* const kMsgNoOutputs = "Number of Outputs Should Be Larger Than Zero";
const char* const kMsgDataFileTooLarge = "Not enough memory to load this data file.";

std::string ValueNotFiniteText(const std::string& file, const std::string& path, std::size_t line) {
  return "The " + file + " holds a value that is not a finite number on line " +
         std::to_string(line) + ": " + path;
}

const char* const kMsgLoadDataSetFirst = "Please Load Data Set !";
const char* const kMsgInWeightBounds =
    "Input Weights: Lower boundary should be less than upper boundary!";
const char* const kMsgOutWeightBounds =
    "Output Weights: Lower boundary should be less than upper boundary!";
const char* const kMsgWidthBounds = "Widths: Lower boundary should be less than upper boundary!";
const char* const kMsgWidthLowNotPositive = "Widths: Minimum widths should be larger than zero!";
const char* const kMsgWidthHighNotPositive = "Widths: Maximum widths should be larger than zero!";
const char* const kMsgWidthFixedNotPositive = "Widths: Fixed widths should be larger than zero!";
const char* const kMsgUnitsAbovePatterns =
    "Number of RBF units cannot larger than Number of patterns";
// The limit is written into the text by hand, so a change of the limit has to be repeated here.
const char* const kMsgUnitsAboveUniqueCenters =
    "Number of RBF units cannot be larger than 32768 when centers are selected without "
    "repetition";
const char* const kMsgUnitsDoNotMatch = "Number of RBF units does not match!";
const char* const kMsgParameterNotFinite =
    "The parameter file holds a value that is not a finite number (nan or inf).";

// The two numbers count different things, units asked for and values allowed, so the first can be
// far below the second in a correct message.
std::string NetworkTooLargeText(std::uint64_t units, std::uint64_t maxValues) {
  return "Not enough memory for a network of " + std::to_string(units) +
         " RBF units: a network may hold at most " + std::to_string(maxValues) + " values.";
}

const char* const kMsgCreateResultFileFailed = "Create Result File Failed!";
const char* const kMsgCreateLatestOutputFailed = "Create Result File Failed (output.txt)!";

const char* const kMsgLoadDataFirst = "Please Load Data";
const char* const kMsgInitialParametersFirst = "Please Initial Parameters";
const char* const kMsgCreateFileFailed = "Create File Failed!";
const char* const kMsgStampedOutputOpenFailed = "Saving Data file Open failed";
const char* const kMsgLatestOutputOpenFailed = "Saving Data file output.txt Open failed";
const char* const kMsgTestingFileOpenFailed = "Data file opening failed";
const char* const kMsgTestingDataMismatch = "Training Data does not match the testing data!";
const char* const kMsgOnlyFor1D = "This Testing is only for 1-D inputs";
const char* const kMsgOnlyFor2D = "This Testing is only for 2-D inputs";
const char* const kMsgMaxNotAboveMin = "Maximum value should be larger than minimum value!";
const char* const kMsgXMaxNotAboveMin = "X: maximum value should be larger than minimum value!";
const char* const kMsgYMaxNotAboveMin = "Y: maximum value should be larger than minimum value!";
const char* const kMsgNoPoints = "Number of points should be larger than zero!";

std::string OutputWriteFailedText(const std::string& path, const std::string& reason) {
  return "Writing the verification output failed: " + path + ": " + reason;
}

std::string NoViewerText(const std::string& path) {
  return "No viewer could be started. The output is in the file " + path;
}

const char* const kMsgPreTrainedNetworkRequired = "Pre-Trained RBF Network is Required!";
const char* const kMsgNoExtraUnits = "Number of Extea RBF Units Should Be Larger Than Zero!";
const char* const kMsgNewDataOpenFailed = "New Data File Open Failed!";
const char* const kMsgNewDataMismatch = "New Data Does Not Match Old Data!";

const char* const kMsgTrainingThreadNotStarted = "The training thread could not be started.";
const char* const kMsgResultBlockWriteFailed = "Open Result File Failed!";
// TrainingMemoryText continues this text with " It has ...", so it must remain complete sentences
// ending in a full stop.
const char* const kMsgTrainingMemory =
    "Not enough memory to train a network of this size. Try fewer RBF units.";
const char* const kMsgSingularMatrix = "Singular matrix in LUdcmp";

std::string TrialErrorNotFiniteText(std::uint32_t trial) {
  return "The training error stopped being a finite number in trial " + std::to_string(trial) + ".";
}

std::string UnitErrorNotFiniteText(std::uint32_t units) {
  return "The training error stopped being a finite number at RBF unit " + std::to_string(units) +
         ".";
}

namespace {

// A size in bytes with one decimal in the largest decimal unit it reaches: "326.4 GB".
std::string SizeText(double bytes) {
  // Ordered so that each entry is 1000 times the one before; the index counts the divisions done
  // in the loop below.
  static const char* const kUnits[] = {"bytes", "kB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
  std::size_t unit = 0;
  // 326400000000 is divided three times to 326.4, which leaves unit at 3, "GB". The second
  // condition stops at the last name, so a huge or infinite size stays in "YB" instead of running
  // past the array.
  while (bytes >= 1000.0 && unit + 1 < std::size(kUnits)) {
    bytes /= 1000.0;
    ++unit;
  }
  // Undivided sizes get no decimal, since they count whole bytes: 512 gives "512 bytes".
  return FormatFixed(bytes, unit == 0 ? 0 : 1) + " " + kUnits[unit];
}

}  // namespace

std::string ResultsWriteFailedText(const std::string& path, const std::string& reason) {
  return "Writing the results file failed: " + path + ": " + reason;
}
const char* const kMsgGridRangeTooLarge = "The range from minimum to maximum value is too large!";
const char* const kMsgXGridRangeTooLarge =
    "X: the range from minimum to maximum value is too large!";
const char* const kMsgYGridRangeTooLarge =
    "Y: the range from minimum to maximum value is too large!";
// Each size picks its own unit, so one message can compare "2.5 TB" with "326.4 GB". Doubles let
// the needed size exceed what a 64-bit integer holds, about 18.4 EB.
std::string GridOutputTooLargeText(double bytes, double freeBytes, const std::string& folder) {
  return "The output files of this grid take at least " + SizeText(bytes) + ", more than the " +
         SizeText(freeBytes) + " free in " + folder + ".";
}

std::string TrainingMemoryText(std::uint64_t matrixOrder) {
  const std::string m = std::to_string(matrixOrder);
  // Converted to double before multiplying, because the square of an order of 2^32 or more would
  // wrap in 64 bits. An order of 20000 gives 20000 x 20000 x 8 = 3.2e9 bytes, shown as "3.2 GB"
  // for each of the three matrices.
  const double bytes = double(matrixOrder) * double(matrixOrder) * sizeof(double);
  return std::string(kMsgTrainingMemory) + " It has " + m +
         " parameters (each unit adds some for every input): three " + m + " x " + m +
         " matrices of " + FormatFixed(bytes / 1e9, 1) + " GB each.";
}

// The rank is printed as passed, without adding 1, so it matches MPI's own numbering from 0.
std::string PeerLostText(std::uint32_t rank) {
  return "Process " + std::to_string(rank) +
         " of the MPI run died or stopped answering; the training cannot go on without it.";
}

std::string PeerOutOfMemoryText(std::uint32_t rank) {
  return "Process " + std::to_string(rank) +
         " of the MPI run has not enough memory for its share of the training.";
}

std::string PictureWriteFailedText(const std::string& path, const std::string& reason) {
  return "Saving the picture failed: " + path + ": " + reason;
}

}  // namespace quorvane
