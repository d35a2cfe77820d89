// Load Data of an arbitrary file through the main window, answered as a user would, then the
// data set and the classification map must agree with each other, whatever the file held.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CFuzzSession session;
  // The first byte picks the data set type, so both map branches are reached.
  const int dataType = size > 0 ? data[0] & 1 : 0;
  session.Load(session.WriteInput(data, size), dataType);
  session.host.PumpPosted();
  session.RequireConsistentDataSet();

  const CQuorvaneDlg& dlg = session.dlg;
  if (dlg.m_bDataLoaded && dlg.m_bClassification) {
    CFuzzSession::Require(dlg.m_nInputs == 2, "only a two-input set is a map");
    CFuzzSession::Require(dlg.m_plotClassMap.Snapshot().m_aPatX.GetSize() == dlg.m_nPatterns,
                          "one map point per pattern");
  }
  CFuzzSession::Require(session.host.UnscriptedDialogs().empty(), "no unexpected dialog");
  return 0;
}
