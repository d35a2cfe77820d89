#include "platform/Panel.h"

#include "platform/Host.h"

namespace quorvane {

void CPanel::Invalidate() {
  // Without a host there is no window to repaint.
  CHost* host = CurrentHost();
  if (!host) return;
  host->Post([this, alive = std::weak_ptr<const bool>(m_lifetime)] {
    if (!alive.expired() && m_pView) m_pView->Repaint();
  });
}

}  // namespace quorvane
