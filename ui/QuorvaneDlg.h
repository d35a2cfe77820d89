#pragma once
// The main window: owns the whole shared state, the embedded dialogs and the plots, and holds
// a handler for every command. It lives from the start of the program to its end.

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

  CClassMapPlot m_plotClassMap;
  std::string m_strNote;  // the free text field under the log

 protected:
  void DoDataExchange(CDataExchange& exchange) override;

 private:
  void HandPatternsToMap();
  void ReleaseArrays();
};

// The algorithm list's entries, in index order.
extern const char* const kAlgorithmNames[5];
