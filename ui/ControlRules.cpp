/*
 * Holds, for each window event, the controls to enable or disable, and applies that list to a
 * window. The lists are changes, not full descriptions: a control missing from one keeps the state
 * that earlier events gave it. The result therefore depends on the order in which events are
 * applied.
 */
#include "ui/ControlRules.h"

#include "resources/ControlIds.h"

namespace quorvane {

// The lists are function statics, built on the first call, so the returned reference stays valid
// afterwards.
const std::vector<CControlRule>& ControlRulesFor(ControlEventKind event) {
  static const std::vector<CControlRule> windowStart = {
      {IDC_LOAD_DATA, true},    {IDC_ALGORITHM, true},     {IDC_INITIALIZATION, true},
      {IDC_SAVE_RESULTS, true}, {IDC_VERIFICATION, false}, {IDC_ONLINE, false}};
  // The online box is out of reach during a run as well, so the data set cannot change under
  // the worker; the run restores it at its end.
  static const std::vector<CControlRule> runStart = {
      {IDC_LOAD_DATA, false},    {IDC_ALGORITHM, false},    {IDC_INITIALIZATION, false},
      {IDC_SAVE_RESULTS, false}, {IDC_VERIFICATION, false}, {IDC_ONLINE, false}};
  // The one list that enables verification.
  static const std::vector<CControlRule> normalEnd = {{IDC_LOAD_DATA, true},
                                                      {IDC_ALGORITHM, true},
                                                      {IDC_INITIALIZATION, true},
                                                      {IDC_SAVE_RESULTS, true},
                                                      {IDC_VERIFICATION, true}};
  // Verification is left out, so after a stopped run it stays disabled as the run's start left it.
  static const std::vector<CControlRule> stoppedEnd = {{IDC_LOAD_DATA, true},
                                                       {IDC_ALGORITHM, true},
                                                       {IDC_INITIALIZATION, true},
                                                       {IDC_SAVE_RESULTS, true}};
  // Saving results and verification are not touched by online mode; onlineOff reverses exactly
  // these three entries.
  static const std::vector<CControlRule> onlineOn = {
      {IDC_LOAD_DATA, false}, {IDC_ALGORITHM, false}, {IDC_INITIALIZATION, false}};
  static const std::vector<CControlRule> onlineOff = {
      {IDC_LOAD_DATA, true}, {IDC_ALGORITHM, true}, {IDC_INITIALIZATION, true}};
  switch (event) {
    case ControlEventKind::WindowStart:
      return windowStart;
    case ControlEventKind::RunStart:
      return runStart;
    case ControlEventKind::NormalEnd:
      return normalEnd;
    case ControlEventKind::StoppedEnd:
      return stoppedEnd;
    case ControlEventKind::OnlineOn:
      return onlineOn;
    case ControlEventKind::OnlineOff:
      return onlineOff;
  }
  // A value that matches no case gets the stopped list, which gives back the main controls without
  // offering verification.
  return stoppedEnd;
}

void ApplyControlRule(CDialog& window, ControlEventKind event) {
  for (const CControlRule& rule : ControlRulesFor(event)) window.EnableItem(rule.id, rule.enable);
}

}  // namespace quorvane
