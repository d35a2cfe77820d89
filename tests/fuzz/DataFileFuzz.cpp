// Load Data of an arbitrary file through the main window, answered as a user would, then the
// data set and the classification map must agree with each other, whatever the file held; and
// the data file parser alone on the same text must accept what the command loads, with the
// same values, and refuse what it refuses.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSession.h"
#include "model/DataFileParser.h"

namespace quorvane {

namespace {

// The parser's two steps on the file's text, checked against what the command left.
void RequireParserAgrees(const CQuorvaneDlg& dlg, const std::string& text) {
  CDataFileShape shape;
  if (ParseDataFileShape(text, shape)) {
    CFuzzSession::Require(!dlg.m_bDataLoaded, "a refused shape loads nothing");
    return;
  }
  CFuzzSession::Require(dlg.m_nPatterns == shape.m_nPatterns && dlg.m_nInputs == shape.m_nInputs,
                        "the command takes the parser's shape");
  if (shape.m_nInputs == 0) {
    CFuzzSession::Require(!dlg.m_bDataLoaded, "a set without inputs is not loaded");
    return;
  }
  COwnedArray inputs, targets;
  CFuzzSession::Require(inputs.Allocate(std::size_t{shape.m_nPatterns} * shape.m_nInputs) &&
                            targets.Allocate(shape.m_nPatterns),
                        "arrays for the shape");
  const bool complete =
      !ParseDataFileValues(text, shape.m_nInputs, std::span(inputs.Data(), inputs.Size()),
                           std::span(targets.Data(), targets.Size()));
  CFuzzSession::Require(complete == (dlg.m_bDataLoaded == 1), "loaded exactly when complete");
  CFuzzSession::Require(CFuzzSession::SameBits({inputs.Data(), inputs.Size()},
                                               {dlg.m_pInputs.Data(), dlg.m_pInputs.Size()}) &&
                            CFuzzSession::SameBits({targets.Data(), targets.Size()},
                                                   {dlg.m_pTargets.Data(), dlg.m_pTargets.Size()}),
                        "the command holds the parser's values, complete or not");
}

}  // namespace

}  // namespace quorvane

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CFuzzSession session;
  // The first byte picks the data set type, so both map branches are reached.
  const int dataType = size > 0 ? data[0] & 1 : 0;
  const std::string path = session.WriteInput(data, size);
  session.Load(path, dataType);
  session.host.PumpPosted();
  session.RequireConsistentDataSet();

  const CQuorvaneDlg& dlg = session.dlg;
  if (dlg.m_bDataLoaded && dlg.m_bClassification) {
    CFuzzSession::Require(dlg.m_nInputs == 2, "only a two-input set is a map");
    CFuzzSession::Require(dlg.m_plotClassMap.Snapshot().m_aPatX.GetSize() == dlg.m_nPatterns,
                          "one map point per pattern");
  }
  CFuzzSession::Require(session.host.UnscriptedDialogs().empty(), "no unexpected dialog");
  RequireParserAgrees(dlg, CFuzzSession::TextOf(path));
  return 0;
}
