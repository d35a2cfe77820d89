#pragma once
// A control that paints itself (the plots). The host attaches a view when the panel's window
// exists; Invalidate() asks for a repaint and may be called from any thread, but not while the
// panel is being destroyed.

#include <atomic>
#include <memory>

#include "platform/Canvas.h"
#include "platform/Geometry.h"

namespace quorvane {

// What the host's window for a panel offers the panel.
class CPanelView {
 public:
  virtual ~CPanelView() = default;
  // Repaints now, on the window's thread.
  virtual void Repaint() = 0;
  virtual CSize ClientSize() const = 0;
  // The panel's rectangle in screen coordinates.
  virtual CRect ScreenRect() const = 0;
};

class CPanel {
 public:
  CPanel() = default;
  CPanel(const CPanel&) = delete;
  CPanel& operator=(const CPanel&) = delete;
  virtual ~CPanel() = default;

  // Paints the whole client area, on the window's thread.
  virtual void OnPaint(CCanvas& canvas) = 0;

  // Requests a repaint; the host serves it on the window's thread, in order with posted tasks.
  // A repaint still waiting when the panel goes does nothing.
  void Invalidate();

  // The host's side: attach and detach the panel's window (window thread only).
  void AttachView(CPanelView* view) { m_pView = view; }
  CPanelView* View() const { return m_pView; }

 private:
  CPanelView* m_pView = nullptr;
  // Expires with the panel; posted repaints hold it weakly. Both ends run on the window's thread.
  std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

}  // namespace quorvane
