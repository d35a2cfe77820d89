#include "platform/Panel.h"

#include "platform/Host.h"

void CPanel::Invalidate() {
  Host().Post([this] {
    if (m_pView) m_pView->Repaint();
  });
}
