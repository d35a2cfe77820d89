#pragma once
// The main window: owns the whole shared state, the embedded dialogs and the plots, and holds
// a handler for every command. It lives from the start of the program to its end.

#include <string>

#include "model/SharedState.h"
#include "platform/Dialog.h"
#include "resources/ControlIds.h"
#include "ui/ClassMapPlot.h"
#include "ui/IterationPlot.h"
#include "ui/MultiplierDlg.h"
#include "ui/RangeDlg.h"
#include "ui/SummaryPlot.h"

class CQuorvaneDlg : public CDialog, public CSharedState {
 public:
  CQuorvaneDlg();

  bool OnInitDialog() override;
  void OnClose() override;
  // Opens the range menu of the curve plot under the click.
  void OnRButtonDown(CPoint client) override;

  // Commands.
  void OnLoadData();
  void OnClearCurves();
  void OnSetIterationXRange();
  void OnSetIterationYRange();
  void OnSetSummaryMultiplier();
  void OnSetSummaryYRange();

  CRangeDlg m_dlgIterXRange{IDD_ITER_X_RANGE};
  CRangeDlg m_dlgIterYRange{IDD_ITER_Y_RANGE};
  CMultiplierDlg m_dlgMultiplier;
  CRangeDlg m_dlgSummaryYRange{IDD_SUMMARY_Y_RANGE};
  CClassMapPlot m_plotClassMap;
  CSummaryPlot m_plotSummary;
  CIterationPlot m_plotIteration;
  std::string m_strNote;  // the free text field under the log

 protected:
  void DoDataExchange(CDataExchange& exchange) override;

 private:
  void MapPlotCommands();  // the plots' panels and message map entries
  void HandPatternsToMap();
  void ReleaseArrays();
};

// The algorithm list's entries, in index order.
extern const char* const kAlgorithmNames[5];
