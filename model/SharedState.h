#pragma once
// The whole working state of the program: data set, network, engine work areas, settings, run
// flags and progress figures. The dialogs that edit the settings live in the main window,
// which derives from this; the commands and the training worker read and write the members
// directly. Members the worker rereads during a run are atomics.

#include <atomic>
#include <cstdint>
#include <string>

#include "model/NetworkSetup.h"
#include "model/OwnedArray.h"

namespace quorvane {

class CSharedState {
 public:
  CSharedState() = default;
  CSharedState(const CSharedState&) = delete;
  CSharedState& operator=(const CSharedState&) = delete;

  // Releases every array below: the data set, the network, its initial values and the
  // engine's work arrays.
  void ReleaseArrays();

  std::string m_strDataPath;
  std::uint32_t m_nPatterns = 0;  // P
  std::uint32_t m_nOutputs = 0;   // O, 1 after every load
  std::uint32_t m_nInputs = 0;    // N
  std::uint32_t m_nMaxUnits = 5;  // unit budget of the Error Correction Algorithm
  std::uint32_t m_nParams = 0;    // M

  COwnedArray m_pInputs;         // P x N
  COwnedArray m_pTargets;        // P x O
  COwnedArray m_pWeights;        // P, each pattern's weight in the error; null: every one 1
  COwnedArray m_pInWeights;      // H x N
  COwnedArray m_pOutWeights;     // (H + 1) x O, bias first
  COwnedArray m_pWidths;         // H
  COwnedArray m_pCenters;        // H x N
  COwnedArray m_pInWeightsInit;  // the four network arrays as last initialised
  COwnedArray m_pOutWeightsInit;
  COwnedArray m_pWidthsInit;
  COwnedArray m_pCentersInit;
  COwnedArray m_pOutputs;      // P x O, network output per pattern
  COwnedArray m_pGradient;     // M
  COwnedArray m_pHessian;      // M x M
  COwnedArray m_pHessianInv;   // M x M
  COwnedArray m_pParams;       // M, the packed parameter vector
  COwnedArray m_pParamsSaved;  // M
  // A new array member above belongs in ReleaseArrays as well.

  std::atomic<std::uint8_t> m_bRunning{0};
  // Set while the window closes: the long kernels poll it and end the run at once.
  std::atomic<std::uint8_t> m_bCancelKernels{0};
  std::uint8_t m_bDataLoaded = 0;
  std::uint8_t m_bInitialized = 0;
  std::uint8_t m_bClassification = 0;
  int m_nAlgorithm = 0;  // 0 SOGM, 1 ISOM, 2 Error Correction, 3 FOGM, 4 IFOM
  std::uint32_t m_nLogLines = 0;
  double m_dLearningConst = 0.001;
  double m_dMomentum = 0.5;

  // How Initialization makes the network; the training run reads it at every trial.
  CNetworkSetup m_networkSetup;

  std::atomic<double> m_dDesiredError{0.0001};
  std::atomic<std::uint32_t> m_nIterations{200};
  std::string m_strTrainingSet;
  std::uint32_t m_nCurIteration = 0;
  double m_dPartialError = 0;
  double m_dPartialTime = 0;
  std::uint32_t m_nUnits = 0;  // H
  double m_dTotalError = 0;
  double m_dTotalTime = 0;
  std::atomic<std::uint32_t> m_nTrials{1};
  int m_bOnline = 0;
  int m_bSaveResults = 0;
  std::atomic<int> m_nCurveMode{0};  // 0 One Curve, 1 Multiple Curves
  // The verification kind, an index of results/VerificationKinds: 0 training, 1 testing, 2 1-D
  // grid, 3 2-D grid.
  int m_nVerifyMode = 0;
};

}  // namespace quorvane
