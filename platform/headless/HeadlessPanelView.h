#pragma once
// A panel's window in memory: a repaint paints the panel onto a fresh recording canvas and
// keeps it, so tests see exactly what the last paint drew and how often it was asked for.

#include <memory>

#include "platform/Panel.h"
#include "platform/headless/RecordingCanvas.h"

namespace quorvane {

class CHeadlessPanelView : public CPanelView {
 public:
  CHeadlessPanelView(CPanel& panel, CRect screenRect) : m_panel(panel), m_rect(screenRect) {
    m_panel.AttachView(this);
  }
  // Detaches the panel; only while the panel still exists.
  void Detach() { m_panel.AttachView(nullptr); }

  void Repaint() override;
  CSize ClientSize() const override { return CSize{m_rect.Width(), m_rect.Height()}; }
  CRect ScreenRect() const override { return m_rect; }

  int RepaintCount() const { return m_nRepaints; }
  // What the last paint drew; null before the first.
  const CRecordingCanvas* LastPaint() const { return m_last.get(); }

 private:
  CPanel& m_panel;
  CRect m_rect;
  int m_nRepaints = 0;
  std::unique_ptr<CRecordingCanvas> m_last;
};

}  // namespace quorvane
