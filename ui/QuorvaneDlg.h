#pragma once
// The main window: owns the whole shared state, the embedded dialogs and the plots, and holds
// a handler for every command. It lives from the start of the program to its end.

#include <cstdint>
#include <string>

#include "model/SharedState.h"
#include "platform/Dialog.h"
#include "ui/ClassMapPlot.h"

class CQuorvaneDlg : public CDialog, public CSharedState {
 public:
  CQuorvaneDlg();

  bool OnInitDialog() override;
  void OnClose() override;

  // Commands.
  void OnLoadData();
  void OnInitialization();
  void OnShowInfo();

  // The information log: at most kMaxLogLines lines; the line after the last one empties it.
  static constexpr std::uint32_t kMaxLogLines = 2000;
  // Appends the line at the end of the log and selects it.
  void AppendInfo(const std::string& line);
  void ClearInfo();
  // Replaces the log by the parameter summary of the selected algorithm, taking the fields
  // from the controls first and showing them again afterwards.
  void ShowParameterSummary();

  CClassMapPlot m_plotClassMap;
  std::string m_strNote;  // the free text field under the log

 protected:
  void DoDataExchange(CDataExchange& exchange) override;

 private:
  void HandPatternsToMap();
  void WriteWelcomeLines();
  // The network part of Initialization for the gradient methods; true when it is made.
  bool InitializeGradientNetwork();
  void ReleaseArrays();
};

// The algorithm list's entries, in index order.
extern const char* const kAlgorithmNames[5];
