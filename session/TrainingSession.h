#pragma once
// A run taken through its steps from its settings (model/TrainingSetup.h), on a shared state:
// the algorithm chosen, a data set taken from memory, the validation set held out or handed
// over, Initialization done without its dialogs, the run's fields set, and after the run the
// network saved. The batch program and the Python fit both go this way, each with its own run
// window (the main window's run, or a worker of its own), which draws the networks and carries
// the run out. Refusals that the window would show as a message box are shown through the host
// in the window's words; the refusals the window never meets come back typed, for each front
// end to word in its own terms.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/training/RunWindow.h"
#include "model/SharedState.h"
#include "model/TrainingSetup.h"

namespace quorvane {

enum class HoldOutOutcome {
  Held,         // the share was held out, or none was asked for
  CannotSplit,  // the share leaves no pattern for training or none for validation
  NoMemory,     // the training patterns' new arrays could not be had; the data set is unchanged
};

enum class DataSetOutcome {
  Taken,
  WeightCount,  // the weights are neither none nor one per pattern; nothing was taken
  WeightValue,  // a weight is negative, infinite or no number; nothing was taken
  WeightSum,    // the weights sum to 0, or to more than a double holds; nothing was taken
  NoMemory,     // after the data set's memory message; the state's data set is gone
};

// What saving the network found: 0, kNoUnitsToSave or the system's error number.
inline constexpr int kNoUnitsToSave = -1;

class CTrainingSession {
 public:
  // The state and the run window outlive the session.
  CTrainingSession(CSharedState& state, CRunWindow& run, const CTrainingSetup& setup);

  const CTrainingSetup& Setup() const { return m_setup; }

  // Chooses the algorithm as the window's list does.
  void SelectAlgorithm();
  // Takes the data set as Load Data takes a file's: one output, P patterns of N inputs, and the
  // patterns' weights when data has them (the weighted error of engine/kernels/Views.h; none:
  // every pattern weighs 1). Weights that are not P finite numbers of 0 or more with a finite
  // sum above 0 are refused before anything is taken.
  DataSetOutcome TakeDataSet(const CDataView& data);
  // Holds the setup's share of the patterns out as the validation set, with the setup's seed
  // or else the tick count; the rest stays the data set. The held-out patterns take their
  // weights with them; a share that leaves no training pattern of a weight above 0 cannot
  // split.
  HoldOutOutcome HoldOutValidation();
  // A validation set from elsewhere (P rows of the data set's N inputs, and P targets).
  void TakeValidationSet(std::vector<double> inputs, std::vector<double> targets);
  // Validation, patience, the kept network and weight decay for the run; the validation arrays
  // are the session's.
  CGeneralisation Generalisation() const;
  // Initialization with the setup: the unit budget for the Error Correction Algorithm, else the
  // learning constant, the momentum and the network, checked as the dialog checks it and then
  // drawn, or read from the parameter file that the host's chooser names. networkGiven: the
  // state holds the network to start from already (taken from a file for the gradient methods,
  // a trained one to continue with the extra units for the Error Correction Algorithm). False
  // after a message or a cancelled chooser.
  bool Initialize(bool networkGiven);
  // Iterations, desired error and, where the algorithm has them, trials.
  void SetRunFields();
  // How the run goes on from Initialization, with Generalisation and the setup's recovery from
  // singular matrices.
  CRunSettings RunSettings() const;
  // Writes the state's network as a parameter file.
  int SaveNetwork(const std::string& path) const;

 private:
  CSharedState& m_state;
  CRunWindow& m_run;
  CTrainingSetup m_setup;
  std::vector<double> m_validationInputs;
  std::vector<double> m_validationTargets;
};

// Makes the gradient methods' network with the state's network setup, as Initialization's OK
// does: read from a parameter file, whose refusal leaves the network and its flag as they were,
// or new arrays drawn by the run window. False after a message or a cancelled chooser;
// m_bInitialized is cleared where the network is gone.
bool MakeGradientNetwork(CSharedState& state, CRunWindow& run);

}  // namespace quorvane
