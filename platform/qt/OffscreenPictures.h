#pragma once
// Pictures of a dialog's panels for a program that shows no window (quorvane-batch), painted
// exactly as the Qt host paints its panels: the Qt canvas, the window's font substitutes and
// its dialog units. Constructing it starts a Qt GUI application on the offscreen platform when
// the process has none, so no display is needed; destroying it ends that application. Use it
// on the thread that made it. No Qt type shows here, so callers need no Qt themselves.

#include <memory>

#include "platform/DialogTemplate.h"
#include "platform/Geometry.h"
#include "platform/Picture.h"

namespace quorvane {

class COffscreenPictures {
 public:
  COffscreenPictures();
  ~COffscreenPictures();
  COffscreenPictures(const COffscreenPictures&) = delete;
  COffscreenPictures& operator=(const COffscreenPictures&) = delete;

  // The pixel size of a panel at rect in a window of the dialog, as the Qt host lays it out.
  CSize PanelSize(const CDialogTemplate& dialog, const CDluRect& rect) const;
  // A picture of the size painted by paint, as a panel of the window paints.
  CPicture Paint(CSize size, const PanelPainting& paint) const;

 private:
  class CApplication;
  std::unique_ptr<CApplication> m_application;  // null when the process had one already
};

}  // namespace quorvane
