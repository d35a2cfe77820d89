// Verification on an arbitrary testing file through the main window, over a data set of one to
// four inputs (chosen by the first byte) and a random network. Either the file is refused with
// a message and "output.txt" stays empty, or it holds one line per pattern line of the file.
// The pattern file parser alone on the same text must refuse exactly the refused files, and
// each output line must start with the inputs and desired output that it parsed.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzSession.h"
#include "model/NumberText.h"
#include "platform/NumberConversion.h"
#include "results/PatternFile.h"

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

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t LinesOf(const std::string& path) {
  std::size_t lines = 0;
  for (char c : ReadAll(path)) lines += c == '\n';
  return lines;
}

// What the parser alone reads from the text for n inputs and one output: each pattern's start
// of its output line, its inputs and desired output as Verification writes them.
std::optional<std::vector<std::string>> ParsedLineStarts(const std::string& text, std::uint32_t n) {
  std::size_t count = 0;
  if (ParsePatternCount(text, std::size_t{n} + 1, count)) return std::nullopt;
  std::vector<double> inputs(count * n), targets(count);
  if (ParsePatternValues(text, n, 1, inputs, targets)) return std::nullopt;
  std::vector<std::string> starts(count);
  for (std::size_t p = 0; p < count; ++p) {
    for (std::uint32_t i = 0; i < n; ++i) starts[p] += FormatFixed(inputs[p * n + i], 6) + "\t";
    starts[p] += FormatFixed(targets[p], 6) + "\t";
  }
  return starts;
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
  const auto parsed = ParsedLineStarts(CFuzzSession::TextOf(path), dlg.m_nInputs);
  CFuzzSession::Require(session.window->Click(IDC_VERIFY_TESTING), "the testing radio");
  dlg.EnableItem(IDC_VERIFICATION, true);
  session.host.ClearMessages();
  session.host.AnswerFileChoice(path);
  CFuzzSession::Require(session.window->Click(IDC_VERIFICATION), "Verification runs");
  CFuzzSession::Require(session.host.FileRequests().size() == 2, "the testing file was asked for");

  const std::string latest = session.folder.Path() + "/output.txt";
  const std::size_t written = LinesOf(latest);
  CFuzzSession::Require(session.host.Messages().empty() == parsed.has_value(),
                        "the command refuses what the parser refuses");
  if (session.host.Messages().empty()) {
    CFuzzSession::Require(written == CountNumberLines(CFuzzSession::TextOf(path)),
                          "one line per testing pattern");
    const std::string output = ReadAll(latest);
    std::size_t at = 0;
    for (const std::string& start : *parsed) {
      CFuzzSession::Require(output.compare(at, start.size(), start) == 0,
                            "each line starts with the parsed pattern");
      at = output.find('\n', at) + 1;
    }
  } else {
    CFuzzSession::Require(written == 0, "a refused testing file writes nothing");
  }
  return 0;
}
