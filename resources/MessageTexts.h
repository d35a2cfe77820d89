#pragma once
// The texts of the commands' message boxes, one constant per thing reported, grouped by the
// command that shows them. Commands and their dialogs read their texts from here only; a text
// that users already know keeps its wording letter for letter, slips included. Each is shown
// with the caption "Error" and the stop icon unless its comment names another icon.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvane {

// Load Data and the Data Set Information dialog.
extern const char* const kMsgCannotOpenFile;  // also Load From File's parameter file
extern const char* const kMsgDataFileIncomplete;
extern const char* const kMsgNoInputs;
extern const char* const kMsgNoOutputs;
// A data, testing or new data file whose arrays cannot be had.
extern const char* const kMsgDataFileTooLarge;
// The file at path, of the kind named ("data file", "testing file", ...), holds a value that is
// not a finite number, such as 1e400, on line (counted from 1); the words of the parameter
// file's refusal below.
std::string ValueNotFiniteText(const std::string& file, const std::string& path, std::size_t line);

// Initialization, its dialog and Load From File.
extern const char* const kMsgLoadDataSetFirst;
extern const char* const kMsgInWeightBounds;
extern const char* const kMsgOutWeightBounds;
extern const char* const kMsgWidthBounds;
extern const char* const kMsgWidthLowNotPositive;
extern const char* const kMsgWidthHighNotPositive;
extern const char* const kMsgWidthFixedNotPositive;
extern const char* const kMsgUnitsAbovePatterns;
extern const char* const kMsgUnitsAboveUniqueCenters;
extern const char* const kMsgUnitsDoNotMatch;
// A parameter file holding nan or inf, such as a block of a run whose error stopped being a
// number.
extern const char* const kMsgParameterNotFinite;
// A network of units units that would hold more than maxValues values, or found no memory.
std::string NetworkTooLargeText(std::uint64_t units, std::uint64_t maxValues);

// Creating the stamped files of a training run or a verification (results/ResultFiles.h).
extern const char* const kMsgCreateResultFileFailed;
extern const char* const kMsgCreateLatestOutputFailed;

// Verification, its grid dialogs and the files it writes.
extern const char* const kMsgLoadDataFirst;
extern const char* const kMsgInitialParametersFirst;
extern const char* const kMsgCreateFileFailed;
extern const char* const kMsgStampedOutputOpenFailed;
extern const char* const kMsgLatestOutputOpenFailed;
extern const char* const kMsgTestingFileOpenFailed;  // the exclamation icon
extern const char* const kMsgTestingDataMismatch;
extern const char* const kMsgOnlyFor1D;
extern const char* const kMsgOnlyFor2D;
extern const char* const kMsgMaxNotAboveMin;
extern const char* const kMsgXMaxNotAboveMin;
extern const char* const kMsgYMaxNotAboveMin;
extern const char* const kMsgNoPoints;
// The output lines could not all be written to the stamped file or to "output.txt" at path, or
// "output.txt" could not be replaced; reason is the system's.
std::string OutputWriteFailedText(const std::string& path, const std::string& reason);
// No viewer could show the stamped file at path; the exclamation icon.
std::string NoViewerText(const std::string& path);

// Online Training and its dialog.
extern const char* const kMsgPreTrainedNetworkRequired;
extern const char* const kMsgNoExtraUnits;
extern const char* const kMsgNewDataOpenFailed;
extern const char* const kMsgNewDataMismatch;

// Start Training and its run; a run that fails ends as a stopped one.
extern const char* const kMsgTrainingThreadNotStarted;
extern const char* const kMsgResultBlockWriteFailed;
extern const char* const kMsgTrainingMemory;
// kMsgTrainingMemory with the size that did not fit: the three M x M matrices of a network of
// matrixOrder parameters.
std::string TrainingMemoryText(std::uint64_t matrixOrder);
extern const char* const kMsgSingularMatrix;
// A process of an MPI run (its rank) that died, stopped answering or failed to take its share;
// the training cannot go on without it.
std::string PeerLostText(std::uint32_t rank);
std::string PeerOutOfMemoryText(std::uint32_t rank);

// The end of a run in which the error of a finished trial or growth step was not a finite
// number: the first such trial (counted from 1) or the unit count of the first such growth
// step. The exclamation icon.
std::string TrialErrorNotFiniteText(std::uint32_t trial);
std::string UnitErrorNotFiniteText(std::uint32_t units);

// Files that do not fit: a results block or verification output the system refused to write,
// and grids whose range or output is too large.
// A block of the results file at path could not be written; reason is the system's.
std::string ResultsWriteFailedText(const std::string& path, const std::string& reason);
// A grid dialog's range whose step is not a finite number.
extern const char* const kMsgGridRangeTooLarge;
extern const char* const kMsgXGridRangeTooLarge;
extern const char* const kMsgYGridRangeTooLarge;
// A grid whose two output files take at least bytes, more than the freeBytes left in folder.
std::string GridOutputTooLargeText(double bytes, double freeBytes, const std::string& folder);

// Pictures of the plots, saved from a plot's menu or by quorvane-batch --plots.
// The picture could not be written to path; reason is the system's.
std::string PictureWriteFailedText(const std::string& path, const std::string& reason);

}  // namespace quorvane
