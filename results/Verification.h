#pragma once
// Verification's files. The testing file is read as a pattern file (results/PatternFile.h) of
// the data set's shape. The output is one line per pattern of the sample, laid out as
// results/OutputLine.h says. The same lines go to the kept stamped file and to the draft of
// "output.txt", which replaces "output.txt" when the verification ends; all of them must already
// exist (CreateOutputFiles) and are appended to, never created here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "results/OutputLine.h"
#include "results/PatternFile.h"
#include "results/ResultFiles.h"

namespace quorvane {

// Reads the testing file at path into set, each pattern line holding inputs inputs and outputs
// desired outputs. A file that cannot serve gets its error box and false, set unchanged.
bool ReadTestingFile(const std::string& path, std::uint32_t inputs, std::uint32_t outputs,
                     CPatternSet& set);

// The output files of one verification: the stamped file and the draft of "output.txt",
// opened for appending. Lines reach both files or neither, whole; at the end the draft either
// replaces "output.txt" (Publish) or goes (Discard), and an object that goes without either
// discards it, so "output.txt" only ever holds one verification's whole output.
class COutputFiles {
 public:
  enum class Opened { Both, StampedFailed, LatestFailed };
  // The file that refused and the system's reason.
  struct CFailure {
    std::string path;  // the stamped file or "output.txt", for the draft
    int error = 0;
  };

  explicit COutputFiles(COutputPaths paths) : m_paths(std::move(paths)) {}
  COutputFiles(const COutputFiles&) = delete;
  COutputFiles& operator=(const COutputFiles&) = delete;
  ~COutputFiles();

  // Opens the existing files for writing at their ends, the stamped one first.
  Opened Open();
  // Writes the text at the end of the stamped file and of the draft, or, when a write fails,
  // leaves both as they were and returns false with Failure() set.
  bool Append(const std::string& text);
  // Closes both and renames the draft over "output.txt", which then holds this verification's
  // output; false with Failure() set when that cannot be done.
  bool Publish();
  // Closes both and removes the draft: "output.txt" keeps the output it held.
  void Discard();
  const CFailure& Failure() const { return m_failure; }

 private:
  // Closes both files; false with Failure() set when the system reports a lost write.
  bool Close();

  COutputPaths m_paths;
  int m_stamped = -1;
  int m_draft = -1;
  bool m_bDone = false;  // published or discarded
  CFailure m_failure;
};

// Fills the n inputs of pattern i and returns its desired output.
using SamplePattern = std::function<double(std::size_t i, double* inputs)>;
// The network's output for n inputs.
using NetworkOutputFn = std::function<double(const double* inputs)>;

// Writes the lines of count patterns in order; false when a write failed. betweenBlocks, when
// given, runs after each block of lines written, so a window can repaint meanwhile.
bool WriteVerification(COutputFiles& files, std::uint32_t n, std::size_t count,
                       const SamplePattern& pattern, const NetworkOutputFn& output,
                       const std::function<void()>& betweenBlocks = {});

}  // namespace quorvane
