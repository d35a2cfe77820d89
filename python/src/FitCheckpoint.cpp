/*
 * Keeps the runs of a fit's networks in one checkpoint file and decides whether an existing file
 * may continue the fit. The constructor describes the present run by its settings and data hashes,
 * reads the file, and either appends a new run or, when Mismatch finds no difference, sets the
 * kept snapshot aside for TakeResume. From then on the last element of m_runs is the run under
 * way; Write replaces its snapshot and hands the whole list to WriteCheckpoints.
 */
#include "python/src/FitCheckpoint.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <utility>

#include "engine/training/Algorithms.h"
#include "python/src/Refusals.h"
#include "session/CheckpointSettings.h"
#include "session/CheckpointWriting.h"

namespace quorvane {

namespace {

std::string Hashed(std::uint64_t hash) {
  char text[40];
  // Zero-padded to at least 16 digits, so 255 becomes 00000000000000ff.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Passing an earlier result as the starting hash chains several arrays into one value. The bytes
// are hashed as they lie in memory, so 0.0 and -0.0 differ although they compare equal.
std::uint64_t HashValues(std::span<const double> values, std::uint64_t hash = CheckpointHash({})) {
  return CheckpointHash({reinterpret_cast<const char*>(values.data()), values.size_bytes()}, hash);
}

std::string Data(std::span<const double> values) {
  return std::to_string(values.size()) + " values, bytes " + Hashed(HashValues(values));
}

std::string Network(const CNetworkValues* n) {
  if (!n) return "none";
  std::uint64_t hash = CheckpointHash({});
  // The order of the four arrays is part of the hash: changing it would make the same network look
  // different from the one a kept run names.
  for (const auto* values : {&n->inWeights, &n->outWeights, &n->centers, &n->widths})
    hash = HashValues(*values, hash);
  return std::to_string(n->units) + " units, bytes " + Hashed(hash);
}

// The settings that decide a network's bits, by the estimators' names where they have one.
std::vector<CCheckpointSetting> Settings(const CFitPlace& place, const CTrainingSetup& s,
                                         const CFitData& data, const CNetworkValues* initial) {
  const CGeneralisationSetup& g = s.generalisation;
  // place.network counts from 0 and the text from 1: index 2 of 5 networks reads "3 of 5".
  return {
      {"network", std::to_string(place.network + 1) + " of " + std::to_string(place.networks)},
      {"X",
       std::to_string(data.patterns) + " x " + std::to_string(data.inputs) + ", " + Data(data.x)},
      {"y", Data(data.targets)},
      {"sample_weight", data.weights.empty() ? "none" : Data(data.weights)},
      {"the starting network", Network(initial)},
      {"algorithm", AlgorithmAt(s.algorithm).scriptName},
      {"units", std::to_string(s.network.units)},
      {"max_units", std::to_string(s.maxUnits)},
      {"iterations", s.iterations ? std::to_string(*s.iterations) : "default"},
      {"desired_error", ExactText(s.desiredError)},
      {"trials", std::to_string(s.trials)},
      {"learning_constant", ExactText(s.learningConst)},
      {"momentum", ExactText(s.momentum)},
      {"in_weights", DrawRowText(s.network.rows[0])},
      {"out_weights", DrawRowText(s.network.rows[1])},
      {"widths", DrawRowText(s.network.rows[2])},
      {"centers", std::to_string(s.network.centerMode)},
      {"random_state", place.seedDrawn ? "drawn for the fit" : std::to_string(s.seed.value_or(0))},
      {"validation_fraction", ExactText(g.validationFraction)},
      {"n_iter_no_change", std::to_string(g.patience)},
      {"tol", ExactText(g.improvementTolerance)},
      {"alpha", ExactText(g.weightDecay)},
      {"keep", g.keepBest ? (*g.keepBest ? "best" : "last") : "default"},
      {"singular recovery", s.recoverSingular ? "on" : "off"},
  };
}

// Inputs are named by what they hold, so a refusal says which differs.
bool IsData(const std::string& name) {
  return name == "X" || name == "y" || name == "sample_weight" || name == "the starting network";
}

// Why the run kept cannot continue this one, or none.
std::optional<std::string> Mismatch(const CCheckpoint& kept,
                                    const std::vector<CCheckpointSetting>& settings) {
  const std::optional<CSettingChange> change = FirstSettingChange(kept, settings);
  if (!change) return std::nullopt;
  if (!change->setting) return "belongs to another fit: it names other settings";
  const auto& [name, value] = *change->setting;
  // The values of these settings hold sizes and hashes, which would tell the user little, so the
  // message gives only the name.
  if (IsData(name))
    return "was written for other data: " + name + " is not the one that fit trained on";
  return "belongs to another fit: " + name + " is " + change->kept.value_or("not set") +
         " there and " + value + " here";
}

std::string SystemText(int error) { return std::strerror(error); }

}  // namespace

std::string FitCheckpointVersion() {
  return std::string("quorvane ") + QUORVANE_VERSION + " (Python)";
}

CFitCheckpoint::CFitCheckpoint(std::string path, std::uint32_t every, const CFitPlace& place,
                               const CTrainingSetup& setup, const CFitData& data,
                               const CNetworkValues* initial)
    : m_path(std::move(path)), m_nEvery(every) {
  // C calls such as stat end the path at its first NUL and would act on another file.
  if (m_path.find('\0') != std::string::npos)
    throw std::invalid_argument("checkpoint must not hold a NUL character");
  const std::string named = "checkpoint " + m_path;
  const std::filesystem::path file(m_path);
  // A bare file name has no parent part; the folder checked is then the current one.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    throw CFileRefusal(named + ": " + folder.string() + " is not a folder");
  RemoveDeadWritersDrafts(m_path);

  // The snapshot stays empty until the first Write fills it.
  CCheckpoint own{
      FitCheckpointVersion(), Settings(place, setup, data, initial), setup.seed.value_or(0), {}};
  struct stat status {};
  if (::stat(m_path.c_str(), &status) != 0) {
    // Only a missing file may lead to a fresh start; after any other error a file may still be
    // there, and a later Write would replace it.
    if (errno != ENOENT) throw CFileRefusal(named + " cannot be read: " + SystemText(errno));
    // Only network 0 may start a file. For a later one the missing file held finished networks.
    if (place.network != 0)
      throw CFileRefusal(named + " is gone: it held the networks this fit trained before");
    m_runs.push_back(std::move(own));
    return;
  }
  // Tested before opening, since opening a FIFO could wait forever for a writer.
  if (!S_ISREG(status.st_mode)) throw CFileRefusal(named + " is not a regular file");
  std::ifstream in(m_path, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) throw CFileRefusal(named + " cannot be read");

  if (const std::optional<CheckpointRefusal> refusal = DecodeCheckpoints(bytes, m_runs))
    throw std::invalid_argument(
        named + (*refusal == CheckpointRefusal::NotACheckpoint ? " is not a Quorvane checkpoint"
                 : *refusal == CheckpointRefusal::OtherFormat
                     ? " is of a checkpoint format this version of quorvane does not read"
                     : " is damaged: cut short, or changed since it was written"));
  // One run of another version refuses the whole file, even if this network would only be appended
  // after it.
  for (const CCheckpoint& run : m_runs)
    if (run.version != own.version)
      throw std::invalid_argument(named + " was written by " + run.version + ", not by this " +
                                  own.version);
  // place.network is also the number of networks done before this one. If it is 2, one stored run
  // is refused here, two get this run appended as the third, and three or more leave m_runs[2] to
  // be resumed.
  if (m_runs.size() < place.network)
    throw CFileRefusal(named + " holds fewer networks than this fit trained before");
  if (m_runs.size() == place.network) {
    m_runs.push_back(std::move(own));
    return;
  }
  CCheckpoint& kept = m_runs[place.network];
  // With a drawn seed the run goes on with the one it kept; a given one must be the same.
  if (place.seedDrawn) own.seed = kept.seed;
  // A drawn seed stands in the settings as "drawn for the fit", so two drawn seeds do not differ
  // here, while a drawn and a given one do.
  if (const std::optional<std::string> mismatch = Mismatch(kept, own.settings))
    throw std::invalid_argument(named + " " + *mismatch +
                                "; remove it or name another checkpoint to fit afresh");
  // kept refers into m_runs, so the snapshot must be moved out before the resize destroys that
  // element.
  m_resume = std::move(kept.snapshot);
  // Runs of later networks go too, because Write fills the last element: with place.network 2 and
  // five runs kept, runs 0 and 1 stay and this one becomes m_runs[2].
  m_runs.resize(place.network);
  m_runs.push_back(std::move(own));
}

// The exchange leaves m_resume empty, so a second call returns nothing; a plain move would leave
// an engaged optional with a moved-from snapshot.
std::optional<CWindowSnapshot> CFitCheckpoint::TakeResume() { return std::exchange(m_resume, {}); }

int CFitCheckpoint::Write(CWindowSnapshot&& snapshot) {
  m_runs.back().snapshot = std::move(snapshot);
  return WriteCheckpoints(m_path, m_runs);
}

}  // namespace quorvane
