// Online Training's new data file, arbitrary, appended through the check box and its dialog
// after a network was made on a two-input data set. A refused file leaves the data set as it
// was; an accepted one appends whole patterns after the old ones.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSession.h"

namespace {

const char* const kDataSet = "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n";

std::vector<double> Values(const COwnedArray& a) {
  return std::vector<double>(a.Data(), a.Data() + a.Size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CFuzzSession session;
  CQuorvaneDlg& dlg = session.dlg;
  session.Load(session.folder.Write("set.txt", kDataSet));
  session.InitializeRandom("2");
  // The Error Correction Algorithm keeps the network made above; the box is then offered as
  // after a run of it.
  CFuzzSession::Require(session.window->Select(IDC_ALGORITHM, 2), "the algorithm list");
  dlg.EnableItem(IDC_ONLINE, true);
  const std::vector<double> inputsBefore = Values(dlg.m_pInputs);
  const std::vector<double> targetsBefore = Values(dlg.m_pTargets);

  const std::string path = session.WriteInput(data, size);
  bool asked = false;
  CHeadlessHost& host = session.host;
  session.host.ExpectDialog(IDD_ONLINE_TRAINING, [&host, path, &asked](CHeadlessWindow& w) {
    w.Type(IDC_ONLINE_EXTRA_UNITS, "2");
    host.AnswerFileChoice(path);
    w.Click(IDC_ONLINE_BROWSE);
    asked = w.GetText(IDC_ONLINE_NEW_DATA) == path;
    w.Click(kIdOk);
  });
  session.host.ClearMessages();
  CFuzzSession::Require(session.window->Click(IDC_ONLINE), "the online box");
  CFuzzSession::Require(asked, "the new data file was chosen");
  session.RequireConsistentDataSet();
  CFuzzSession::Require(dlg.m_pOutputs.IsNull() || dlg.m_pOutputs.Size() == dlg.m_nPatterns,
                        "one output per pattern");

  const std::vector<double> inputsAfter = Values(dlg.m_pInputs);
  const std::vector<double> targetsAfter = Values(dlg.m_pTargets);
  if (session.host.Messages().empty()) {
    CFuzzSession::Require(dlg.m_bOnline == 1, "accepted data arms online training");
    CFuzzSession::Require(
        std::equal(inputsBefore.begin(), inputsBefore.end(), inputsAfter.begin()) &&
            std::equal(targetsBefore.begin(), targetsBefore.end(), targetsAfter.begin()),
        "the old patterns come first, unchanged");
  } else {
    CFuzzSession::Require(dlg.m_bOnline == 0 && dlg.m_nPatterns == 4, "a refusal unchecks");
    CFuzzSession::Require(inputsBefore == inputsAfter && targetsBefore == targetsAfter,
                          "a refused file leaves the data set");
  }
  return 0;
}
