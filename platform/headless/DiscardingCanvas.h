#pragma once
// A canvas that takes every drawing call and keeps nothing: a paint runs all its code, as for a
// window nobody looks at, at no cost in memory.

#include "platform/Canvas.h"

namespace quorvane {

class CDiscardingCanvas : public CCanvas {
 public:
  void SelectPen(const CPen&) override {}
  void SelectBrush(CColor) override {}
  void SelectFont(const CFontSpec&) override {}
  void SetTextColor(CColor) override {}
  void SetTransparentText(bool) override {}
  void FillRect(const CRect&, CColor) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void TextOut(int, int, const std::string&) override {}
  void DrawTextCentered(const CRect&, const std::string&) override {}
  void Ellipse(const CRect&) override {}
  void Rectangle(const CRect&) override {}
  void SetPixel(int, int, CColor) override {}
};

}  // namespace quorvane
