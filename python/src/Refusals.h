#pragma once
// How the binding's C++ says why a call cannot be done; the module raises each as the Python
// exception named here, with the text a window would have shown. Input the commands refuse
// throws std::invalid_argument (ValueError).

#include <stdexcept>
#include <string>

#include "engine/training/RunWindow.h"

namespace quorvane {

// A file that could not be read or written (OSError); the text names the file.
class CFileRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Memory ran out for the data set, the network or the training (MemoryError).
class CNoMemory : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A run that ended with a failure the window reports (quorvane.TrainingError, or MemoryError
// for RunFailure::OutOfMemory).
class CRunFailed : public std::runtime_error {
 public:
  CRunFailed(RunFailure failure, const std::string& text)
      : std::runtime_error(text), m_failure(failure) {}
  RunFailure Failure() const { return m_failure; }

 private:
  RunFailure m_failure;
};

}  // namespace quorvane
