#pragma once
// Views of a recorded paint that the plot tests share: the texts drawn in one font size, and
// the lines drawn with one pen colour and style.

#include <string>
#include <vector>

#include "platform/headless/RecordingCanvas.h"

namespace quorvane {

inline std::vector<std::string> TextsInFont(const CRecordingCanvas& canvas, int points) {
  std::vector<std::string> texts;
  for (const CCanvasCall& call : canvas.CallsOf(CanvasOp::Text))
    if (call.font.points == points) texts.push_back(call.text);
  return texts;
}

inline std::vector<CCanvasCall> TextCallsInFont(const CRecordingCanvas& canvas, int points) {
  std::vector<CCanvasCall> calls;
  for (const CCanvasCall& call : canvas.CallsOf(CanvasOp::Text))
    if (call.font.points == points) calls.push_back(call);
  return calls;
}

inline std::vector<CCanvasCall> LinesWith(const CRecordingCanvas& canvas, CColor color,
                                          PenStyle style = PenStyle::Solid) {
  std::vector<CCanvasCall> lines;
  for (const CCanvasCall& call : canvas.CallsOf(CanvasOp::Line))
    if (call.pen.color == color && call.pen.style == style) lines.push_back(call);
  return lines;
}

}  // namespace quorvane
