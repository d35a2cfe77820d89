#pragma once
// The main window: owns the whole shared state, the embedded dialogs (the grid dialogs among
// them, m_dlgTest1D and m_dlgTest2D, from CGridDialogs) and the plots, and holds a handler for
// every command. It lives from the start of the program to its end.

#include <cstdint>
#include <string>

#include "model/DataSetInfoDlg.h"
#include "model/ErrCorInitDlg.h"
#include "model/InitializationDlg.h"
#include "model/SharedState.h"
#include "platform/Dialog.h"
#include "resources/ControlIds.h"
#include "results/GridDialogs.h"
#include "results/OnlineTrainingDlg.h"
#include "results/Verification.h"
#include "ui/ClassMapPlot.h"
#include "ui/IterationPlot.h"
#include "ui/MultiplierDlg.h"
#include "ui/RangeDlg.h"
#include "ui/SummaryPlot.h"
#include "ui/TrainingRun.h"

namespace quorvane {

struct CPatternSet;
class CWaitCursor;

class CQuorvaneDlg : public CDialog, public CSharedState, public CGridDialogs {
 public:
  CQuorvaneDlg();

  bool OnInitDialog() override;
  // The only way out (close box, Alt+F4, Ctrl+Q): stops and joins a run, releases the arrays.
  void OnClose() override;
  // Enter takes the bound fields, with the message for one that is not a number; Escape does
  // nothing. Neither ends the window.
  void OnOK() override;
  void OnCancel() override;
  // The About box on kSysCommandAbout; other commands have no handling here.
  void OnSysCommand(unsigned id) override;
  // Opens the menu of the plot under the click.
  void OnRButtonDown(CPoint client) override;

  // Commands.
  void OnLoadData();
  void OnInitialization();
  void OnShowInfo();
  void OnStartTraining();
  void OnSelchangeAlgorithm();
  void OnVerification();
  void OnOnlineTraining();
  // A Generalization Setting radio: sets m_nVerifyMode to its row of VerificationKinds() and
  // keeps that radio the only checked.
  void OnVerifyMode(int mode);

  // The information log: at most kMaxLogLines lines; the line after the last one empties it.
  static constexpr std::uint32_t kMaxLogLines = 2000;
  // Appends the line at the end of the log and selects it.
  void AppendInfo(const std::string& line);
  void ClearInfo();
  // Replaces the log by the parameter summary of the selected algorithm, taking the fields
  // from the controls first and showing them again afterwards.
  void ShowParameterSummary();
  // Shows the network that Initialization made: the fields again, then the parameter summary.
  void ShowInitialization();
  void OnClearCurves();
  void OnSetIterationXRange();
  void OnSetIterationYRange();
  void OnSetSummaryMultiplier();
  void OnSetSummaryYRange();
  // Asks for a file name and saves the plot's picture there as PNG, offering name first.
  void OnSavePicture(CPanel& plot, const char* name);
  // Gives the classification map the data set's patterns again, after a front end replaced
  // them (the batch program trains on a share of the loaded patterns).
  void HandPatternsToMap();

  CDataSetInfoDlg m_dlgDataSetInfo;
  CInitializationDlg m_dlgInit;  // edits m_networkSetup, which the training run reads
  CErrCorInitDlg m_dlgErrCorInit;
  CRangeDlg m_dlgIterXRange{IDD_ITER_X_RANGE};
  CRangeDlg m_dlgIterYRange{IDD_ITER_Y_RANGE};
  CMultiplierDlg m_dlgMultiplier;
  CRangeDlg m_dlgSummaryYRange{IDD_SUMMARY_Y_RANGE};
  COnlineTrainingDlg m_dlgOnline;
  CClassMapPlot m_plotClassMap;
  CSummaryPlot m_plotSummary;
  CIterationPlot m_plotIteration;
  std::string m_strNote;  // the free text field under the log
  // The log holds a parameter summary (and perhaps lines after it), not only the welcome lines.
  bool m_bLogHoldsSummary = false;
  // Last, so it is destroyed first: its worker is joined while everything it uses exists.
  CTrainingRun m_run{*this,
                     *this,
                     {m_plotIteration, m_plotSummary, m_plotClassMap},
                     [this](const std::string& line) { AppendInfo(line); }};

 protected:
  void DoDataExchange(CDataExchange& exchange) override;

 private:
  void MapPlotCommands();  // the plots' panels (PlotPictureList) and message map entries
  // Verification's sample for m_nVerifyMode: its count and a way to read each pattern. False
  // when the command ends here (a refusal was shown, or a dialog was cancelled).
  bool ChooseVerificationSample(CPatternSet& testing, std::size_t& count, SamplePattern& pattern);
  void WriteWelcomeLines();
  // The network part of Initialization for the gradient methods; true when it is made.
  bool InitializeGradientNetwork(CWaitCursor& busy);
  void ReleaseArrays();
  // After Load Data: the figures of the last run go back to their start values, and a summary
  // in the log is written again for the data set now loaded (or for none).
  void ForgetEarlierDataSet();
  // Labels, trials, curve options, online box and summary plot for the selected algorithm.
  void AdaptToAlgorithm();
};

// The curve-mode radios by curve mode (engine/CurveModes.h): One Curve, Multiple Curves.
extern const int kCurveModeRadios[2];

}  // namespace quorvane
