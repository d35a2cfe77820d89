// Verification on an arbitrary testing file through the main window, over a data set of one to
// four inputs (chosen by the first byte) and a random network. Either the file is refused with
// a message and "output.txt" stays empty, or it holds one line per pattern line of the file.
// The pattern file parser alone on the same text must refuse exactly the refused files, and
// each output line must hold the inputs and desired output that it parsed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzSession.h"
#include "model/NumberText.h"
#include "results/PatternFile.h"
#include "support/OutputLines.h"

namespace quorvane {

namespace {

std::string DataSet(int n) {
  std::string text;
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i <= n; ++i) text += std::to_string((p + i) % 3) + " ";
    text += "\r\n";
  }
  return text;
}

// What the parser alone reads from the text for n inputs and one output.
struct CParsedPatterns {
  std::vector<double> inputs;
  std::vector<double> targets;
};
std::optional<CParsedPatterns> ParsedPatterns(const std::string& text, std::uint32_t n) {
  std::size_t count = 0;
  if (ParsePatternCount(text, std::size_t{n} + 1, count)) return std::nullopt;
  CParsedPatterns parsed{std::vector<double>(count * n), std::vector<double>(count)};
  if (ParsePatternValues(text, n, 1, parsed.inputs, parsed.targets)) return std::nullopt;
  return parsed;
}

}  // namespace

}  // namespace quorvane

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  CFuzzSession session;
  CQuorvaneDlg& dlg = session.dlg;
  session.Load(session.folder.Write("set.txt", DataSet(1 + data[0] % 4)), 1);
  session.InitializeRandom("2");
  CFuzzSession::Require(dlg.m_bInitialized == 1, "the random network is made");

  const std::string path = session.WriteInput(data + 1, size - 1);
  const std::uint32_t n = dlg.m_nInputs;
  const auto parsed = ParsedPatterns(CFuzzSession::TextOf(path), n);
  CFuzzSession::Require(session.window->Click(IDC_VERIFY_TESTING), "the testing radio");
  dlg.EnableItem(IDC_VERIFICATION, true);
  session.host.ClearMessages();
  session.host.AnswerFileChoice(path);
  CFuzzSession::Require(session.window->Click(IDC_VERIFICATION), "Verification runs");
  CFuzzSession::Require(session.host.FileRequests().size() == 2, "the testing file was asked for");

  const auto lines = ReadOutputLines(session.folder.Path() + "/output.txt", n);
  CFuzzSession::Require(lines.has_value(), "output.txt holds whole lines of the set's inputs");
  CFuzzSession::Require(session.host.Messages().empty() == parsed.has_value(),
                        "the command refuses what the parser refuses");
  if (session.host.Messages().empty()) {
    CFuzzSession::Require(lines->size() == CountNumberLines(CFuzzSession::TextOf(path)) &&
                              lines->size() == parsed->targets.size(),
                          "one line per testing pattern");
    for (std::size_t p = 0; p < lines->size(); ++p) {
      const COutputLine& line = (*lines)[p];
      bool same = AsWritten(line.desired, parsed->targets[p]);
      for (std::uint32_t i = 0; i < n; ++i)
        same = same && AsWritten(line.inputs[i], parsed->inputs[p * n + i]);
      CFuzzSession::Require(same, "each line holds the parsed pattern");
    }
  } else {
    CFuzzSession::Require(lines->empty(), "a refused testing file writes nothing");
  }
  return 0;
}
