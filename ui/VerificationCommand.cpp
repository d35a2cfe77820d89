// The Verification command (button 1038) and its source radios, one per verification kind
// (results/VerificationKinds.h): the network evaluated on the training patterns, a testing file
// or a grid, written line by line into the stamped output file and "output.txt", and the
// stamped file shown in the desktop's viewer.

#include <algorithm>

#include "engine/training/StateOperations.h"
#include "model/DataLoader.h"
#include "model/NetworkArrays.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "platform/WaitCursor.h"
#include "resources/MessageTexts.h"
#include "results/FileWriting.h"
#include "results/PatternFile.h"
#include "results/ResultFiles.h"
#include "results/VerificationKinds.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

void CQuorvaneDlg::OnVerifyMode(int mode) {
  m_nVerifyMode = mode;
  for (int m = 0; IsVerificationKind(m); ++m)
    CheckItem(VerificationKindAt(m).radio, m == mode ? 1 : 0);
}

bool CQuorvaneDlg::ChooseVerificationSample(CPatternSet& testing, std::size_t& count,
                                            SamplePattern& pattern) {
  const std::uint32_t N = m_nInputs;
  const CVerificationKind& kind = VerificationKindAt(m_nVerifyMode);
  if (kind.sample == VerifySample::Grid && N != kind.grid.inputs) {
    ShowError(kind.grid.wrongInputs);
    return false;
  }
  // A data set loaded after the run may not fit the network, or may have failed to load.
  if (!NetworkMatchesDataSet(*this)) {
    ShowError(kMsgInitialParametersFirst);
    return false;
  }
  if (kind.sample == VerifySample::TrainingPatterns && !m_bDataLoaded) {
    ShowError(kMsgLoadDataFirst);
    return false;
  }
  switch (kind.sample) {
    case VerifySample::TrainingPatterns:
      count = m_nPatterns;
      pattern = [this, N](std::size_t p, double* x) {
        std::copy_n(m_pInputs.Data() + p * N, N, x);
        return m_pTargets[p];
      };
      return true;
    case VerifySample::TestingFile: {
      std::string path;
      if (!Host().ChooseOpenFile(CFileRequest{"txt", "", kDataFileFilter}, path)) return false;
      if (!ReadTestingFile(path, N, m_nOutputs, testing)) return false;
      count = testing.m_nCount;
      pattern = [&testing, N](std::size_t p, double* x) {
        std::copy_n(testing.m_pInputs.Data() + p * N, N, x);
        return testing.m_pTargets[p];
      };
      return true;
    }
    case VerifySample::Grid: {
      CGridDlg& dialog = kind.grid.dialog(*this);
      if (dialog.DoModal() != kIdOk) return false;
      const CTestGrid grid = dialog.Grid();
      count = grid.Count();
      pattern = [grid](std::size_t k, double* x) {
        grid.At(k, x);
        return 0.0;
      };
      return true;
    }
  }
  return false;
}

void CQuorvaneDlg::OnVerification() {
  // A million lines to evaluate and write: busy pointer, and repaints between blocks.
  CWaitCursor busy;
  COutputPaths paths;
  if (!CreateOutputFiles(paths, [](const std::string& t) { ShowError(t); })) {
    ShowError(kMsgCreateFileFailed);
    return;
  }
  COutputFiles files(paths);
  const auto reportFailure = [&files] {
    const COutputFiles::CFailure& failure = files.Failure();
    ShowError(OutputWriteFailedText(failure.path, SystemReason(failure.error)));
  };
  // A verification that ends early has written nothing: "output.txt" then holds its empty
  // output, as the stamped file does.
  const auto endEarly = [&files, &reportFailure] {
    if (!files.Publish()) reportFailure();
  };
  switch (files.Open()) {
    case COutputFiles::Opened::StampedFailed:
      ShowError(kMsgStampedOutputOpenFailed);
      endEarly();
      return;
    case COutputFiles::Opened::LatestFailed:
      ShowError(kMsgLatestOutputOpenFailed);
      endEarly();
      return;
    case COutputFiles::Opened::Both:
      break;
  }
  CPatternSet testing;
  std::size_t count = 0;
  SamplePattern pattern;
  const bool chosen = ChooseVerificationSample(testing, count, pattern);
  busy.Breathe();  // the area of the chooser or the grid dialog
  if (!chosen) {
    endEarly();
    return;
  }
  const bool written = WriteVerification(
      files, m_nInputs, count, pattern, [this](const double* x) { return NetworkOutput(*this, x); },
      [&busy] { busy.Breathe(); });
  // A write that failed leaves whole lines in the stamped file and the earlier "output.txt".
  if (!written) files.Discard();
  if (!written || !files.Publish()) {
    reportFailure();
    return;
  }
  if (!Host().OpenInViewer(paths.stamped))
    ShowError(NoViewerText(paths.stamped), kMsgIconExclamation);
}

}  // namespace quorvane
