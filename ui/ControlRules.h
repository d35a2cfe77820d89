#pragma once
// Which of the main window's commands each event enables or disables, as one table: every
// event that changes the commands' availability goes through it. Controls an event does not
// name keep their state; the per-algorithm rules live with the algorithm list.

#include <vector>

#include "platform/Dialog.h"

namespace quorvane {

enum class ControlEventKind {
  WindowStart,
  RunStart,
  NormalEnd,
  StoppedEnd,  // also a run whose results file could not be created
  OnlineOn,
  OnlineOff,
};

struct CControlRule {
  int id;
  bool enable;
};

// The table's row for one event.
const std::vector<CControlRule>& ControlRulesFor(ControlEventKind event);

// Enables and disables the window's commands as the event's row says.
void ApplyControlRule(CDialog& window, ControlEventKind event);

}  // namespace quorvane
