#include "platform/qt/QtDropDownList.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace quorvane {

namespace {

constexpr int kFrame = 1;        // the panel's border
constexpr int kTextInset = 3;    // from the left edge to the item's text
constexpr int kArrowSize = 7;    // the arrow's square cell
constexpr int kArrowMargin = 2;  // clear space on either side of the arrow's cell

}  // namespace

CQtDropDownList::CQtDropDownList(QWidget* parent) : QComboBox(parent) {}

QRect CQtDropDownList::ArrowRect() const {
  return QRect(width() - kFrame - kArrowMargin - kArrowSize, (height() - kArrowSize) / 2,
               kArrowSize, kArrowSize);
}

QRect CQtDropDownList::LabelRect() const {
  return QRect(kTextInset, 0, ArrowRect().left() - kArrowMargin - kTextInset, height());
}

void CQtDropDownList::showPopup() {
  QAbstractItemView* list = view();
  int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
  if (count() > maxVisibleItems()) width += list->verticalScrollBar()->sizeHint().width();
  list->setMinimumWidth(width);
  QComboBox::showPopup();
}

void CQtDropDownList::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox combo;
  initStyleOption(&combo);

  // The closed list is a button that opens the list: the style's button panel (which also
  // shows the focus), its arrow and the item, in cells of our own.
  QStyleOptionButton panel;
  panel.QStyleOption::operator=(combo);
  panel.state &= QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_MouseOver |
                 QStyle::State_KeyboardFocusChange;
  panel.state |= (combo.state & QStyle::State_On) ? QStyle::State_Sunken : QStyle::State_Raised;
  painter.drawPrimitive(QStyle::PE_PanelButtonCommand, panel);

  QStyleOption arrow = combo;
  arrow.rect = ArrowRect();
  painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);

  painter.drawItemText(LabelRect(), Qt::AlignLeft | Qt::AlignVCenter, combo.palette, isEnabled(),
                       currentText(), QPalette::ButtonText);
}

}  // namespace quorvane
