#pragma once
// A user at the opened main window with a folder of files that is also the program's folder:
// the steps of a typical session (load, choose an algorithm, initialise, run to the end) and
// pumping the window's posted tasks while the worker really runs. Each step asserts its
// precondition, so a test that calls one must check HasFatalFailure where it matters.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/training/Algorithms.h"
#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "support/TempFolder.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

class CMainWindowSession : public ::testing::Test {
 public:
  void SetUp() override {
    host.SetExecutableFolder(folder.Path());
    window = &host.Open(dlg);
  }

  void Load(const std::string& bytes, int dataType = 1) {
    host.AnswerFileChoice(folder.Write("set.txt", bytes));
    host.ExpectDialog(IDD_DATASET_INFO, [dataType](CHeadlessWindow& w) {
      w.Click(dataType == 0 ? IDC_INFO_CLASSIFICATION : IDC_INFO_APPROXIMATION);
      w.Click(kIdOk);
    });
    ASSERT_TRUE(window->Click(IDC_LOAD_DATA));
    ASSERT_EQ(dlg.m_bDataLoaded, 1);
  }
  void Select(int algorithm) { ASSERT_TRUE(window->Select(IDC_ALGORITHM, algorithm)); }
  // Initialization with the unit count, or the unit budget of an algorithm that grows its
  // network, and any further typing in the Initialization dialog.
  void Initialize(const std::string& units,
                  const std::function<void(CHeadlessWindow&)>& more = nullptr) {
    if (AlgorithmAt(dlg.m_nAlgorithm).growsNetwork)
      host.ExpectDialog(IDD_ERRCOR_INIT, [units](CHeadlessWindow& w) {
        w.Type(IDC_ERRCOR_MAX_UNITS, units);
        w.Click(kIdOk);
      });
    else
      host.ExpectDialog(IDD_INITIALIZATION, [units, more](CHeadlessWindow& w) {
        w.Type(IDC_INIT_UNITS, units);
        if (more) more(w);
        w.Click(kIdOk);
      });
    ASSERT_TRUE(window->Click(IDC_INITIALIZATION));
    ASSERT_EQ(dlg.m_bInitialized, 1);
  }
  // Pumps the window's tasks until the condition holds; a generous guard against a hang.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      host.PumpPosted();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool Ended() { return !dlg.m_run.Active(); }
  void RunToTheEnd() {
    ASSERT_TRUE(window->Click(IDC_START_TRAINING));
    ASSERT_TRUE(PumpUntil([&] { return Ended(); })) << "the run did not end";
    host.PumpPosted();
  }
  std::string Text(int id) const { return window->GetText(id); }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const CMessageRecord& m : host.Messages()) texts.push_back(m.text);
    return texts;
  }
  static std::vector<double> Values(const COwnedArray& a) {
    return a.IsNull() ? std::vector<double>{} : std::vector<double>(a.Data(), a.Data() + a.Size());
  }

  CHeadlessHost host;
  CTempFolder folder;
  CQuorvaneDlg dlg;
  CHeadlessWindow* window = nullptr;
  const std::string xor4 = "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n";
};

}  // namespace quorvane
