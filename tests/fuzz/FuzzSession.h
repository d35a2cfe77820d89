#pragma once
// A user at a freshly opened main window for one fuzz input: a headless host, a folder of its
// own for the input file and the program's output files, and the steps that lead up to each
// reader's command; and for the parsers, the input's text as the command reads it. Checks that
// fail abort, so the fuzzer keeps the input that broke them. One session at a time per
// process; it must not outlive the input's iteration.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "model/TextFile.h"
#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "support/TempFolder.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

class CFuzzSession {
 public:
  CFuzzSession() {
    // Every session gets a clock reading of its own, so stamped output names never collide.
    static int session = 0;
    ++session;
    host.SetLocalTime(CLocalTime{2000 + session, 1, 1, 0, 0, 0});
    host.SetExecutableFolder(folder.Path());
    window = &host.Open(dlg);
  }

  std::string WriteInput(const std::uint8_t* data, std::size_t size) {
    return folder.Write("input.txt", std::string(reinterpret_cast<const char*>(data), size));
  }

  // Load Data of the file; the Data Set Information dialog is answered with OK, and with
  // Escape when OK refuses (a file of single values).
  void Load(const std::string& path, int dataType = 0) {
    host.AnswerFileChoice(path);
    host.ExpectDialog(IDD_DATASET_INFO, [dataType](CHeadlessWindow& w) {
      w.Click(dataType == 0 ? IDC_INFO_CLASSIFICATION : IDC_INFO_APPROXIMATION);
      w.Click(kIdOk);
    });
    Require(window->Click(IDC_LOAD_DATA), "Load Data is enabled");
  }

  // Initialization of a random network of units units for the selected gradient method.
  void InitializeRandom(const std::string& units) {
    host.ExpectDialog(IDD_INITIALIZATION, [units](CHeadlessWindow& w) {
      w.Type(IDC_INIT_UNITS, units);
      w.Click(kIdOk);
    });
    Require(window->Click(IDC_INITIALIZATION), "Initialization is enabled");
  }

  // The shared state that every loaded data set must show.
  void RequireConsistentDataSet() const {
    if (!dlg.m_bDataLoaded) return;
    const std::size_t P = dlg.m_nPatterns;
    Require(P > 0 && dlg.m_nInputs > 0 && dlg.m_nOutputs == 1, "a loaded set has a shape");
    Require(dlg.m_pInputs.Size() == P * dlg.m_nInputs, "inputs hold P x N values");
    Require(dlg.m_pTargets.Size() == P, "targets hold P values");
  }

  // The file's text as every reader gets it, for the parser alone.
  static std::string TextOf(const std::string& path) {
    std::string text;
    Require(ReadTextFile(path, text), "the input file reads");
    return text;
  }

  // Compared as bits, so a NaN compares equal to itself and -0 differs from 0.
  static bool SameBits(std::span<const double> a, std::span<const double> b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
  }

  static void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }

  CHeadlessHost host;
  CTempFolder folder;
  CQuorvaneDlg dlg;
  CHeadlessWindow* window = nullptr;
};

}  // namespace quorvane
