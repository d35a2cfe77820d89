#pragma once
// Where quorvane-batch paints its pictures of the window's panels: the Qt host's offscreen
// painting when the program is built with Qt (its canvas, fonts and dialog units, so a picture
// holds the window's pixels); a build without Qt has none, and --plots is refused there.

#include <memory>

#include "platform/DialogTemplate.h"
#include "platform/Geometry.h"
#include "platform/Picture.h"

namespace quorvane {

class CPicturePainter {
 public:
  virtual ~CPicturePainter() = default;
  // The pixel size of a panel at rect in a window of the dialog.
  virtual CSize PanelSize(const CDialogTemplate& dialog, const CDluRect& rect) = 0;
  // A picture of the size painted by paint.
  virtual CPicture Paint(CSize size, const PanelPainting& paint) = 0;
};

// Whether this build paints pictures.
bool PicturesCanBePainted();
// This build's painter, ready to paint; null when it paints none. Call it on the window's
// thread, and keep the painter there.
std::unique_ptr<CPicturePainter> MakePicturePainter();

}  // namespace quorvane
