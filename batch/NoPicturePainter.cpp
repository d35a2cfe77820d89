// A build without Qt paints no pictures: it has no font engine to draw the plots' text with.

#include "batch/PicturePainter.h"

namespace quorvane {

bool PicturesCanBePainted() { return false; }

std::unique_ptr<CPicturePainter> MakePicturePainter() { return nullptr; }

}  // namespace quorvane
