#pragma once
// Small aliased figures drawn as stamps: Qt draws an ellipse or rectangle of a given size, pen
// and brush once into a transparent image, and every later figure of that kind is its opaque
// pixels copied into the target image at the figure's place. Aliased figures on whole pixels
// are drawn by integer spans, so a figure moved by whole pixels covers the same pixels moved;
// a plot of a million markers then costs a million small copies instead of a million paths.

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QRect>
#include <map>
#include <tuple>
#include <vector>

namespace quorvane {

class CQtFigureStamps {
 public:
  enum class Figure { Ellipse, Rectangle };

  // Draws the figure that QPainter::drawEllipse or drawRect would draw for the outline
  // rectangle with this pen and brush, into the image; false when no stamp stands for that
  // figure (a pen or brush other than a thin solid one, or a large figure), and the caller
  // draws it the ordinary way. The image is in a 32-bit RGB format and has no other painter
  // that transforms or clips.
  bool Draw(QImage& image, Figure figure, const QRect& outline, const QPen& pen,
            const QBrush& brush);

  // Figures up to this many pixels each way are stamped.
  static constexpr int kMaxSide = 16;

 private:
  struct CDot {
    int dx;
    int dy;
    QRgb color;
  };
  // The dots relative to the outline rectangle's top-left corner; empty when the figure left a
  // pixel partly covered, which a copy could not reproduce.
  using CStamp = std::vector<CDot>;
  using CKey = std::tuple<int, int, int, QRgb, QRgb>;

  const CStamp& StampFor(Figure figure, QSize size, const QPen& pen, const QBrush& brush);

  std::map<CKey, CStamp> m_stamps;
};

}  // namespace quorvane
