#pragma once
// The checkpoint of a fit (the estimators' checkpoint=): the file of session/CheckpointFile.h
// with one run per network the fit trains, in order, each under the settings and data hashes
// that decide its bits. A fit of network k reads the file, takes up its run when the file holds
// one and it belongs to this fit, and writes the runs of the networks before it, as the file
// held them, with its own latest state after them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/TrainingSetup.h"
#include "python/src/FitRun.h"
#include "python/src/NetworkValues.h"
#include "session/CheckpointFile.h"

namespace quorvane {

// Which of the fit's networks this run trains, and how its seed came.
struct CFitPlace {
  std::uint32_t network = 0;   // from 0
  std::uint32_t networks = 1;  // of the whole fit
  // The seed was drawn for the fit (random_state None or a RandomState): a run taken up again
  // draws from the one it kept, whatever was drawn this time.
  bool seedDrawn = false;
};

class CFitCheckpoint {
 public:
  // Reads path; none there is a fresh fit. Throws std::invalid_argument, saying why and
  // touching nothing, for a file that is no checkpoint, is damaged, or belongs to another fit
  // or other data; CFileRefusal for one that cannot be read or a folder that is not one.
  CFitCheckpoint(std::string path, std::uint32_t every, const CFitPlace& place,
                 const CTrainingSetup& setup, const CFitData& data, const CNetworkValues* initial);

  const std::string& Path() const { return m_path; }
  // Iterations between two snapshots inside a step; 0: at the steps' ends and a stop only.
  std::uint32_t Every() const { return m_nEvery; }
  // The seed the fit draws from: the one the run kept, or the setup's.
  std::uint32_t Seed() const { return m_runs.back().seed; }
  // The state the run continues from, once; none for a fresh run.
  std::optional<CWindowSnapshot> TakeResume();
  // Writes the file with this run's state as the latest; 0 or the system's error number.
  int Write(CWindowSnapshot&& snapshot);

 private:
  std::string m_path;
  std::uint32_t m_nEvery = 0;
  std::vector<CCheckpoint> m_runs;  // the earlier networks' runs, then this one's
  std::optional<CWindowSnapshot> m_resume;
};

// The program's version as a checkpoint names it.
std::string FitCheckpointVersion();

}  // namespace quorvane
