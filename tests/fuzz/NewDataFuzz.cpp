// Online Training's new data file, arbitrary, appended through the check box and its dialog
// after a network was made on a two-input data set. A refused file leaves the data set as it
// was; an accepted one appends whole patterns after the old ones. The pattern file parser alone
// on the same text must accept exactly the appended files, with the values appended.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzSession.h"
#include "results/PatternFile.h"

namespace quorvane {

namespace {

const char* const kDataSet = "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n";

std::vector<double> Values(const COwnedArray& a) {
  return std::vector<double>(a.Data(), a.Data() + a.Size());
}

// The new patterns that the parser alone reads from the text, two inputs and a target each:
// their inputs and their targets.
struct CParsed {
  std::vector<double> inputs, targets;
};
std::optional<CParsed> Parsed(const std::string& text) {
  std::size_t count = 0;
  if (ParsePatternCount(text, 3, count)) return std::nullopt;
  CParsed parsed{std::vector<double>(count * 2), std::vector<double>(count)};
  if (ParsePatternValues(text, 2, 1, parsed.inputs, parsed.targets)) return std::nullopt;
  return parsed;
}

// The values of the array after its first skip.
std::span<const double> After(const COwnedArray& a, std::size_t skip) {
  return std::span<const double>(a.Data(), a.Size()).subspan(std::min(skip, a.Size()));
}

}  // namespace

}  // namespace quorvane

using namespace quorvane;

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
  const std::optional<CParsed> parsed = Parsed(CFuzzSession::TextOf(path));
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
  CFuzzSession::Require(session.host.Messages().empty() == parsed.has_value(),
                        "the command refuses what the parser refuses");
  if (session.host.Messages().empty()) {
    CFuzzSession::Require(dlg.m_bOnline == 1, "accepted data arms online training");
    CFuzzSession::Require(CFuzzSession::SameBits(parsed->inputs, After(dlg.m_pInputs, 8)) &&
                              CFuzzSession::SameBits(parsed->targets, After(dlg.m_pTargets, 4)),
                          "the parsed patterns follow the old ones");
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
