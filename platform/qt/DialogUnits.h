#pragma once
// The pixel size of a dialog unit for a template's font, measured the way the templates were
// laid out: x base = average width of "A".."Z" "a".."z" (rounded), y base = the character
// cell's height; one dialog unit is a quarter of the x base and an eighth of the y base.
// Needs a QApplication.

#include <QFont>
#include <QRect>
#include <QSize>

#include "platform/DialogTemplate.h"

namespace quorvane {

// The template's font, sized in pixels at 96 dpi so layouts do not depend on the screen.
QFont DialogFont(const CDialogTemplate& dialogTemplate);

// Font points to pixels at 96 dpi, as the templates and the plots were designed for.
int PointsToPixels(int points);

class CDialogUnits {
 public:
  explicit CDialogUnits(const QFont& font);

  int BaseX() const { return m_baseX; }
  int BaseY() const { return m_baseY; }
  QRect ToPixels(const CDluRect& rect) const;
  QSize ClientSize(const CDialogTemplate& dialogTemplate) const;

 private:
  int m_baseX;
  int m_baseY;
};

}  // namespace quorvane
