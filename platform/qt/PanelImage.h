#pragma once
// A panel's image as the Qt host paints it: an image of the panel's size, filled with the
// background first, then painted through the Qt canvas. The window shows it in one block; the
// pictures of the plots are the same image, so they hold exactly the pixels the window shows.

#include <QColor>
#include <QImage>
#include <QSize>

#include "platform/Picture.h"

namespace quorvane {

QImage PaintPanelImage(QSize size, const QColor& background, const PanelPainting& paint);

// The image's pixels as a picture.
CPicture PictureOf(const QImage& image);

}  // namespace quorvane
