#include "platform/qt/QtButtonStyle.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

namespace quorvane {

namespace {

// Pixels between a check box's or radio button's indicator and its text.
constexpr int kLabelSpacing = 3;

class CButtonStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing)
      return kLabelSpacing;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

QStyle& TemplateButtonStyle() {
  // Made again should the application be made again (each owns its own).
  static QPointer<QStyle> style;
  if (!style) {
    style = new CButtonStyle;
    style->setParent(qApp);
  }
  return *style;
}

}  // namespace quorvane
