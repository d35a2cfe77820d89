#pragma once
// A template's drop-down list. Closed, it draws its item in nearly its whole width beside a
// narrow arrow, as the layouts assume (the styles' own arrow and padding are wider than those
// the templates were drawn for, and would cut the longest item); open, its list is at least
// as wide as its longest item.

#include <QComboBox>

namespace quorvane {

class CQtDropDownList : public QComboBox {
  Q_OBJECT

 public:
  explicit CQtDropDownList(QWidget* parent);

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect ArrowRect() const;
  QRect LabelRect() const;
};

}  // namespace quorvane
