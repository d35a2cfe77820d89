/*
 * Paints a panel into a 32-bit image, and copies an image, row by row from the top, into a flat
 * list of pixels.
 */
#include "platform/qt/PanelImage.h"

#include "platform/qt/QtCanvas.h"

namespace quorvane {

QImage PaintPanelImage(QSize size, const QColor& background, const PanelPainting& paint) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(background);
  {
    // The inner block ends the canvas, and with it the painter it holds, before the image is
    // returned.
    CQtCanvas canvas(image);
    paint(canvas);
  }
  return image;
}

CPicture PictureOf(const QImage& image) {
  // Reading the rows as QRgb below needs 32-bit pixels, whatever format came in.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  CPicture picture{rgb.width(), rgb.height(), {}};
  picture.pixels.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      picture.pixels.push_back(Rgb(static_cast<std::uint8_t>(qRed(row[x])),
                                   static_cast<std::uint8_t>(qGreen(row[x])),
                                   static_cast<std::uint8_t>(qBlue(row[x]))));
  }
  return picture;
}

}  // namespace quorvane
