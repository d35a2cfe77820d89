/*
 * Turns drawing calls into a list of entries instead of pixels. Each drawing method takes an entry
 * from Call(), which copies the pen, brush, font and text state selected so far, adds its own
 * geometry and appends it, so later selections leave earlier entries unchanged.
 */
#include "platform/headless/RecordingCanvas.h"

namespace quorvane {

std::vector<CCanvasCall> CRecordingCanvas::CallsOf(CanvasOp op) const {
  std::vector<CCanvasCall> calls;
  for (const CCanvasCall& call : m_calls)
    if (call.op == op) calls.push_back(call);
  return calls;
}

// The colour starts as the text colour, which the two text calls keep; FillRect and SetPixel
// overwrite it with their own.
CCanvasCall CRecordingCanvas::Call(CanvasOp op) const {
  CCanvasCall call;
  call.op = op;
  call.pen = m_pen;
  call.brush = m_brush;
  call.font = m_font;
  call.color = m_textColor;
  call.transparentText = m_bTransparent;
  return call;
}

void CRecordingCanvas::FillRect(const CRect& rect, CColor color) {
  CCanvasCall call = Call(CanvasOp::FillRect);
  call.rect = rect;
  call.color = color;
  m_calls.push_back(call);
}

void CRecordingCanvas::LineTo(int x, int y) {
  CCanvasCall call = Call(CanvasOp::Line);
  call.rect = CRect{m_position.x, m_position.y, x, y};
  m_calls.push_back(call);
  // The next line starts here: after MoveTo(1, 2), the calls LineTo(5, 2) and LineTo(5, 9) record
  // (1, 2, 5, 2) and (5, 2, 5, 9).
  m_position = CPoint{x, y};
}

void CRecordingCanvas::TextOut(int x, int y, const std::string& text) {
  CCanvasCall call = Call(CanvasOp::Text);
  call.point = CPoint{x, y};
  call.text = text;
  m_calls.push_back(call);
}

void CRecordingCanvas::DrawTextCentered(const CRect& rect, const std::string& text) {
  CCanvasCall call = Call(CanvasOp::CenteredText);
  call.rect = rect;
  call.text = text;
  m_calls.push_back(call);
}

void CRecordingCanvas::Ellipse(const CRect& rect) {
  CCanvasCall call = Call(CanvasOp::Ellipse);
  call.rect = rect;
  m_calls.push_back(call);
}

void CRecordingCanvas::Rectangle(const CRect& rect) {
  CCanvasCall call = Call(CanvasOp::Rectangle);
  call.rect = rect;
  m_calls.push_back(call);
}

void CRecordingCanvas::SetPixel(int x, int y, CColor color) {
  CCanvasCall call = Call(CanvasOp::Pixel);
  call.point = CPoint{x, y};
  call.color = color;
  m_calls.push_back(call);
}

}  // namespace quorvane
