/*
 * Keeps the host's wait cursor on from construction to destruction and forwards repaint requests.
 */
#include "platform/WaitCursor.h"

#include "platform/Host.h"

namespace quorvane {

CWaitCursor::CWaitCursor() { Host().BeginWaitCursor(); }

CWaitCursor::~CWaitCursor() { Host().EndWaitCursor(); }

void CWaitCursor::Breathe() { Host().ServeRepaints(); }

}  // namespace quorvane
