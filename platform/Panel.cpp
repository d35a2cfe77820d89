#include "platform/Panel.h"

#include "platform/Host.h"

void CPanel::Invalidate() {
  // Without a host there is no window to repaint.
  CHost* host = CurrentHost();
  if (!host) return;
  host->Post([this] {
    if (m_pView) m_pView->Repaint();
  });
}
