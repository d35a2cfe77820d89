#pragma once
// A panel's window in memory: counts the repaints asked for and serves each as its paint mode
// says; a test that reads what a paint drew asks for PanelPaint::Record.

#include <memory>

#include "platform/Panel.h"
#include "platform/headless/RecordingCanvas.h"

namespace quorvane {

// What a repaint of a headless panel does.
enum class PanelPaint {
  Discard,  // paints onto a canvas that keeps nothing, as for a window nobody looks at
  Record,   // keeps every drawing call of the last paint, for LastPaint()
  Skip,     // paints nothing: no picture of the panel is wanted at all
};

class CHeadlessPanelView : public CPanelView {
 public:
  CHeadlessPanelView(CPanel& panel, CRect screenRect, PanelPaint paint)
      : m_panel(panel), m_rect(screenRect), m_paint(paint) {
    m_panel.AttachView(this);
  }
  // Detaches the panel; only while the panel still exists.
  void Detach() { m_panel.AttachView(nullptr); }

  void Repaint() override;
  CSize ClientSize() const override { return CSize{m_rect.Width(), m_rect.Height()}; }
  CRect ScreenRect() const override { return m_rect; }

  int RepaintCount() const { return m_nRepaints; }
  // What the last paint drew under PanelPaint::Record; null before the first and in the other
  // modes.
  const CRecordingCanvas* LastPaint() const { return m_last.get(); }

 private:
  CPanel& m_panel;
  CRect m_rect;
  PanelPaint m_paint;
  int m_nRepaints = 0;
  std::unique_ptr<CRecordingCanvas> m_last;
};

}  // namespace quorvane
