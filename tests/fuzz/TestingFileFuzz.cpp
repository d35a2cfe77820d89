// Verification on an arbitrary testing file through the main window, over a data set of one to
// four inputs (chosen by the first byte) and a random network. Either the file is refused with
// a message and "output.txt" stays empty, or it holds one line per pattern line of the file.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzSession.h"
#include "model/NumberText.h"
#include "model/TextFile.h"

namespace {

std::string DataSet(int n) {
  std::string text;
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i <= n; ++i) text += std::to_string((p + i) % 3) + " ";
    text += "\r\n";
  }
  return text;
}

std::size_t LinesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  CFuzzSession session;
  CQuorvaneDlg& dlg = session.dlg;
  session.Load(session.folder.Write("set.txt", DataSet(1 + data[0] % 4)), 1);
  session.InitializeRandom("2");
  CFuzzSession::Require(dlg.m_bInitialized == 1, "the random network is made");

  const std::string path = session.WriteInput(data + 1, size - 1);
  CFuzzSession::Require(session.window->Click(IDC_VERIFY_TESTING), "the testing radio");
  dlg.EnableItem(IDC_VERIFICATION, true);
  session.host.ClearMessages();
  session.host.AnswerFileChoice(path);
  CFuzzSession::Require(session.window->Click(IDC_VERIFICATION), "Verification runs");
  CFuzzSession::Require(session.host.FileRequests().size() == 2, "the testing file was asked for");

  const std::size_t written = LinesOf(session.folder.Path() + "/output.txt");
  if (session.host.Messages().empty()) {
    std::string text;
    CFuzzSession::Require(ReadTextFile(path, text), "the testing file reads");
    CFuzzSession::Require(written == CountNumberLines(text), "one line per testing pattern");
  } else {
    CFuzzSession::Require(written == 0, "a refused testing file writes nothing");
  }
  return 0;
}
