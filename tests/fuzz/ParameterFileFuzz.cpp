// Initialization's Load From File of an arbitrary parameter file through the main window, over
// a data set of one to four inputs (chosen by the first byte). A refused file must leave the
// network drawn before it whole; a read one must fit the data set, hold finite values only and
// verify on it. The
// parameter file parser alone on the same text must accept exactly the files the command
// reads, with the same network.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzSession.h"
#include "model/NetworkArrays.h"
#include "model/ParameterFileParser.h"

namespace quorvane {

namespace {

std::vector<double> Values(const COwnedArray& a) {
  return a.IsNull() ? std::vector<double>{} : std::vector<double>(a.Data(), a.Data() + a.Size());
}

// Four patterns of n inputs and a target.
std::string DataSet(int n) {
  std::string text;
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i <= n; ++i) text += std::to_string((p + i) % 3) + " ";
    text += "\r\n";
  }
  return text;
}

bool SameBits(const std::vector<double>& a, const COwnedArray& b) {
  return CFuzzSession::SameBits(a, {b.Data(), b.Size()});
}

// The network the parser alone reads from the text for inputs inputs, when it accepts it and
// it fits: the input weights, output weights, centers and widths.
std::optional<std::vector<std::vector<double>>> ParsedNetwork(const std::string& text,
                                                              std::uint32_t inputs) {
  std::uint64_t units = 0;
  if (ParseParameterFileUnits(text, inputs, units) || !NetworkFits(units, inputs, 1))
    return std::nullopt;
  const std::size_t perUnit = static_cast<std::size_t>(units) * inputs;
  const std::size_t h = static_cast<std::size_t>(units);
  std::vector<std::vector<double>> network = {std::vector<double>(perUnit),
                                              std::vector<double>(h + 1),
                                              std::vector<double>(perUnit), std::vector<double>(h)};
  ParseParameterFileValues(text, network[0], network[1], network[2], network[3]);
  return network;
}

}  // namespace

}  // namespace quorvane

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  CFuzzSession session;
  CQuorvaneDlg& dlg = session.dlg;
  const int inputs = 1 + data[0] % 4;
  session.Load(session.folder.Write("set.txt", DataSet(inputs)), 1);
  CFuzzSession::Require(dlg.m_bDataLoaded == 1, "the data set loads");
  session.InitializeRandom("2");
  CFuzzSession::Require(dlg.m_bInitialized == 1, "the random network is made");
  const std::uint32_t unitsBefore = dlg.m_nUnits;
  const std::vector<double> widthsBefore = Values(dlg.m_pWidths);
  const std::vector<double> centersBefore = Values(dlg.m_pCenters);

  const std::string path = session.WriteInput(data + 1, size - 1);
  const auto parsed = ParsedNetwork(CFuzzSession::TextOf(path), dlg.m_nInputs);
  session.host.ExpectDialog(IDD_INITIALIZATION, [](CHeadlessWindow& w) {
    w.Click(IDC_INIT_FROM_FILE);
    w.Click(kIdOk);
  });
  session.host.AnswerFileChoice(path);
  session.host.ClearMessages();
  CFuzzSession::Require(session.window->Click(IDC_INITIALIZATION), "Initialization is enabled");
  CFuzzSession::Require(session.host.FileRequests().size() == 2,
                        "the parameter file was asked for");

  const bool read = dlg.m_bInitialized && session.host.Messages().empty();
  CFuzzSession::Require(read == parsed.has_value(), "the command reads what the parser accepts");
  if (read) {
    CFuzzSession::Require(NetworkMatchesDataSet(dlg), "a read network fits the data set");
    for (const COwnedArray* a :
         {&dlg.m_pInWeights, &dlg.m_pOutWeights, &dlg.m_pCenters, &dlg.m_pWidths})
      for (double value : Values(*a))
        CFuzzSession::Require(std::isfinite(value), "a read network is finite");
    CFuzzSession::Require(
        SameBits((*parsed)[0], dlg.m_pInWeights) && SameBits((*parsed)[1], dlg.m_pOutWeights) &&
            SameBits((*parsed)[2], dlg.m_pCenters) && SameBits((*parsed)[3], dlg.m_pWidths),
        "the command holds the parser's network");
    CFuzzSession::Require(SameBits(Values(dlg.m_pWidths), dlg.m_pWidthsInit) &&
                              SameBits(Values(dlg.m_pCenters), dlg.m_pCentersInit),
                          "the initial copies hold the file's values");
    // The network read is used at once: verify it on the training patterns.
    session.dlg.EnableItem(IDC_VERIFICATION, true);
    CFuzzSession::Require(session.window->Click(IDC_VERIFICATION), "Verification runs");
  } else {
    CFuzzSession::Require(session.host.Messages().size() == 1, "one message for a refused file");
    CFuzzSession::Require(dlg.m_nUnits == unitsBefore && SameBits(widthsBefore, dlg.m_pWidths) &&
                              SameBits(centersBefore, dlg.m_pCenters),
                          "a refused file leaves the network whole");
  }
  return 0;
}
