#pragma once
// Verification's files. The testing file is read as a pattern file (results/PatternFile.h) of
// the data set's shape. The output is one line per pattern of the sample, its inputs, the
// desired output, the network's output and their difference, each "%.6f" followed by a tab,
// then CR LF. The same lines go to the kept stamped file and to "output.txt"; both must
// already exist (CreateOutputFiles) and are appended to, never created here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "results/PatternFile.h"

namespace quorvane {

// Reads the testing file at path into set, each pattern line holding inputs inputs and outputs
// desired outputs. A file that cannot serve gets its error box and false, set unchanged.
bool ReadTestingFile(const std::string& path, std::uint32_t inputs, std::uint32_t outputs,
                     CPatternSet& set);

// One output line of a pattern with n inputs.
std::string OutputLine(const double* inputs, std::uint32_t n, double target, double output);

// The two output files of one verification, opened for appending. The caller creates both
// first (CreateOutputFiles); Open never creates or empties a file, and both are closed when
// the object goes.
class COutputFiles {
 public:
  enum class Opened { Both, StampedFailed, LatestFailed };

  COutputFiles() = default;
  COutputFiles(const COutputFiles&) = delete;
  COutputFiles& operator=(const COutputFiles&) = delete;
  ~COutputFiles();

  // Opens the existing files for writing at their ends, the stamped one first.
  Opened Open(const std::string& stampedPath, const std::string& latestPath);
  // Writes the text at the end of the stamped file, then of "output.txt"; false on failure.
  bool Append(const std::string& text);
  void Close();

 private:
  int m_stamped = -1;
  int m_latest = -1;
};

// Fills the n inputs of pattern i and returns its desired output.
using SamplePattern = std::function<double(std::size_t i, double* inputs)>;
// The network's output for n inputs.
using NetworkOutputFn = std::function<double(const double* inputs)>;

// Writes the lines of count patterns in order; false when a write failed.
bool WriteVerification(COutputFiles& files, std::uint32_t n, std::size_t count,
                       const SamplePattern& pattern, const NetworkOutputFn& output);

}  // namespace quorvane
