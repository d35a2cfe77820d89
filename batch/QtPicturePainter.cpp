// The pictures of a build with Qt: painted offscreen by the Qt host's own painting.

#include "batch/PicturePainter.h"
#include "platform/qt/OffscreenPictures.h"

namespace quorvane {

namespace {

class CQtPicturePainter : public CPicturePainter {
 public:
  CSize PanelSize(const CDialogTemplate& dialog, const CDluRect& rect) override {
    return m_pictures.PanelSize(dialog, rect);
  }
  CPicture Paint(CSize size, const PanelPainting& paint) override {
    return m_pictures.Paint(size, paint);
  }

 private:
  COffscreenPictures m_pictures;
};

}  // namespace

bool PicturesCanBePainted() { return true; }

std::unique_ptr<CPicturePainter> MakePicturePainter() {
  return std::make_unique<CQtPicturePainter>();
}

}  // namespace quorvane
