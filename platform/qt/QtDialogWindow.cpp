#include "platform/qt/QtDialogWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include "platform/Host.h"
#include "platform/qt/QtButtonStyle.h"
#include "platform/qt/QtDropDownList.h"
#include "platform/qt/QtGroupBox.h"
#include "platform/qt/QtPanelWidget.h"

namespace quorvane {

namespace {

QString ToQString(const std::string& text) { return QString::fromUtf8(text); }
std::string ToStd(const QString& text) { return text.toUtf8().toStdString(); }

QWidget* CreateLineEdit(const CControlTemplate& control, QWidget* parent) {
  auto* edit = new QLineEdit(ToQString(control.text), parent);
  if (control.style & kStyleReadOnly) {
    edit->setReadOnly(true);
    // Read-only fields look like the dialog's face, so the user sees they take no typing.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
  }
  if (control.style & kStyleCentered) edit->setAlignment(Qt::AlignCenter);
  return edit;
}

// Every line is read in full: a line wider than the list is neither cut short nor elided but
// brings a horizontal scroll bar, so each item is as wide as its own text.
QWidget* CreateListBox(const CControlTemplate& control, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setTextElideMode(Qt::ElideNone);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  if (!(control.style & kStyleVScroll)) list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (!(control.style & kStyleBorder)) list->setFrameShape(QFrame::NoFrame);
  return list;
}

// Statics let the mouse through to the dialog, as the right-button menus expect.
QWidget* CreateStatic(const CControlTemplate& control, const QRect& rect, QWidget* parent) {
  auto* label = new QLabel(parent);
  if (control.kind == ControlKind::Icon) {
    label->setPixmap(QApplication::windowIcon().pixmap(rect.size()));
  } else {
    label->setTextFormat(Qt::PlainText);
    label->setText(ToQString(control.text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(rect.height() >= 2 * label->fontMetrics().height());
  }
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// Where a control's widget goes: its template rectangle, except that a drop-down list takes
// its closed height, and a one-line label may grow by up to one average character width when
// that shows its whole text (the substitute face is a little wider than the one the templates
// were drawn with; more would run into the next column). A label that is cut anyway, such as
// a rule of dashes, keeps its rectangle and so stays inside its group's frame.
QRect Placement(const CControlTemplate& control, QWidget* widget, QRect rect, int growth) {
  if (control.kind == ControlKind::ComboBox) rect.setHeight(widget->sizeHint().height());
  auto* label = qobject_cast<QLabel*>(widget);
  if (control.kind == ControlKind::Label && !label->wordWrap()) {
    const int needed = label->sizeHint().width();
    if (needed > rect.width() && needed <= rect.width() + growth) rect.setWidth(needed);
  }
  return rect;
}

}  // namespace

CQtDialogWindow::CQtDialogWindow(CDialog& dialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_dialog(dialog),
      m_units(DialogFont(dialog.Template())),
      m_client(new QWidget(this)) {
  const CDialogTemplate& dialogTemplate = dialog.Template();
  setWindowTitle(ToQString(dialogTemplate.title));
  setFont(DialogFont(dialogTemplate));
  m_client->setFixedSize(m_units.ClientSize(dialogTemplate));
  std::vector<QWidget*> groupBoxes;
  for (const CControlTemplate& control : dialogTemplate.controls) {
    QRect rect = m_units.ToPixels(control.rect);
    QWidget* widget = CreateControl(control, rect);
    widget->setGeometry(Placement(control, widget, rect, m_units.BaseX()));
    if (control.kind == ControlKind::GroupBox) groupBoxes.push_back(widget);
    if (control.id != kNoControlId) m_controls.emplace(control.id, widget);
  }
  // Group boxes are frames behind the controls they surround, wherever they sit in tab order.
  for (QWidget* groupBox : groupBoxes) groupBox->lower();
  FitToScreen(parent);
}

void CQtDialogWindow::FitToScreen(QWidget* parent) {
  const QSize client = m_client->size();
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    setFixedSize(client);
    return;
  }
  const QSize room = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
  if (client.width() <= room.width() && client.height() <= room.height()) {
    setFixedSize(client);
    return;
  }
  // A scroll bar along one edge takes room from the other direction, which may need a bar too.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  bool across = client.width() > room.width();
  const bool down = client.height() + (across ? bar : 0) > room.height();
  across = across || client.width() + (down ? bar : 0) > room.width();
  const QSize wanted(client.width() + (down ? bar : 0), client.height() + (across ? bar : 0));
  m_scroller = new QScrollArea(this);
  m_scroller->setFrameShape(QFrame::NoFrame);
  m_scroller->setWidget(m_client);
  setFixedSize(wanted.boundedTo(room));
  m_scroller->setGeometry(rect());
}

QWidget* CQtDialogWindow::CreateControl(const CControlTemplate& control, const QRect& rect) {
  const int id = control.id;
  switch (control.kind) {
    case ControlKind::PushButton: {
      auto* button = new QPushButton(ToQString(control.text), m_client);
      button->setAutoDefault(false);
      button->setDefault(control.style & kStyleDefault);
      connect(button, &QPushButton::clicked, this,
              [this, id] { m_dialog.HandleEvent(id, ControlEvent::Clicked); });
      return button;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
      QAbstractButton* button;
      if (control.kind == ControlKind::CheckBox) {
        button = new QCheckBox(ToQString(control.text), m_client);
      } else {
        button = new QRadioButton(ToQString(control.text), m_client);
        // Groups come from the template, not from Qt's sibling rule.
        button->setAutoExclusive(false);
      }
      button->setStyle(&TemplateButtonStyle());
      connect(button, &QAbstractButton::clicked, this, [this, &control, button](bool checked) {
        OnButtonClicked(control, button, checked);
      });
      return button;
    }
    case ControlKind::GroupBox:
      return new CQtGroupBox(ToQString(control.text), m_client);
    case ControlKind::Label:
    case ControlKind::Icon:
      return CreateStatic(control, rect, m_client);
    case ControlKind::Edit:
      return CreateLineEdit(control, m_client);
    case ControlKind::ComboBox: {
      auto* combo = new CQtDropDownList(m_client);
      connect(combo, &QComboBox::activated, this,
              [this, id] { m_dialog.HandleEvent(id, ControlEvent::SelChange); });
      return combo;
    }
    case ControlKind::ListBox:
      return CreateListBox(control, m_client);
    case ControlKind::Panel:
      break;
  }
  CPanel* panel = m_dialog.PanelOf(id);
  if (panel) return new CQtPanelWidget(*panel, m_client);
  auto* empty = new QWidget(m_client);
  empty->setAttribute(Qt::WA_TransparentForMouseEvents);
  return empty;
}

void CQtDialogWindow::OnButtonClicked(const CControlTemplate& control, QAbstractButton* button,
                                      bool checked) {
  if (!(control.style & kStyleAuto)) {
    // The program decides a manual button's check in its handler; undo Qt's toggle.
    button->setChecked(!checked);
  } else if (control.kind == ControlKind::RadioButton) {
    for (int other : m_dialog.Template().RadioGroupOf(control.id))
      if (QAbstractButton* member = Button(other)) member->setChecked(other == control.id);
  }
  m_dialog.HandleEvent(control.id, ControlEvent::Clicked);
}

int CQtDialogWindow::Run() {
  m_dialog.AttachWindow(this);
  m_dialog.OnInitDialog();
  if (!m_result) exec();
  m_dialog.AttachWindow(nullptr);
  return m_result.value_or(kIdCancel);
}

QWidget* CQtDialogWindow::Control(int id) const {
  auto found = m_controls.find(id);
  return found == m_controls.end() ? nullptr : found->second;
}

QAbstractButton* CQtDialogWindow::Button(int id) const {
  return qobject_cast<QAbstractButton*>(Control(id));
}

QComboBox* CQtDialogWindow::Combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }

QListWidget* CQtDialogWindow::List(int id) const { return qobject_cast<QListWidget*>(Control(id)); }

void CQtDialogWindow::SetText(int id, const std::string& text) {
  QWidget* widget = Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget))
    edit->setText(ToQString(text));
  else if (auto* button = qobject_cast<QAbstractButton*>(widget))
    button->setText(ToQString(text));
  else if (auto* label = qobject_cast<QLabel*>(widget))
    label->setText(ToQString(text));
  else if (auto* groupBox = qobject_cast<QGroupBox*>(widget))
    groupBox->setTitle(ToQString(text));
}

std::string CQtDialogWindow::GetText(int id) const {
  QWidget* widget = Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return ToStd(edit->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return ToStd(button->text());
  if (auto* label = qobject_cast<QLabel*>(widget)) return ToStd(label->text());
  if (auto* groupBox = qobject_cast<QGroupBox*>(widget)) return ToStd(groupBox->title());
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return ToStd(combo->currentText());
  return "";
}

void CQtDialogWindow::Enable(int id, bool enable) {
  if (QWidget* widget = Control(id)) widget->setEnabled(enable);
}

bool CQtDialogWindow::IsEnabled(int id) const {
  QWidget* widget = Control(id);
  return widget && widget->isEnabled();
}

void CQtDialogWindow::SetCheck(int id, int check) {
  QAbstractButton* button = Button(id);
  if (button && button->isCheckable()) button->setChecked(check != 0);
}

int CQtDialogWindow::GetCheck(int id) const {
  QAbstractButton* button = Button(id);
  return button && button->isChecked() ? 1 : 0;
}

void CQtDialogWindow::SetFocus(int id) {
  QWidget* widget = Control(id);
  if (!widget) return;
  widget->setFocus(Qt::OtherFocusReason);
  // A field given the focus is selected whole, so what the user types replaces it.
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

void CQtDialogWindow::SetTitle(const std::string& title) { setWindowTitle(ToQString(title)); }

std::string CQtDialogWindow::GetTitle() const { return ToStd(windowTitle()); }

int CQtDialogWindow::AddString(int id, const std::string& text) {
  return InsertString(id, -1, text);
}

int CQtDialogWindow::InsertString(int id, int index, const std::string& text) {
  if (QComboBox* combo = Combo(id)) {
    if (index < 0 || index > combo->count()) index = combo->count();
    const bool noSelection = combo->currentIndex() < 0;
    combo->insertItem(index, ToQString(text));
    // Qt selects the first item put into an empty combo box; the program expects none.
    if (noSelection) combo->setCurrentIndex(-1);
    return index;
  }
  if (QListWidget* list = List(id)) {
    if (index < 0 || index > list->count()) index = list->count();
    list->insertItem(index, ToQString(text));
    return index;
  }
  return -1;
}

void CQtDialogWindow::DeleteString(int id, int index) {
  if (QComboBox* combo = Combo(id)) combo->removeItem(index);
  if (QListWidget* list = List(id)) delete list->takeItem(index);
}

void CQtDialogWindow::ResetContent(int id) {
  if (QComboBox* combo = Combo(id)) combo->clear();
  if (QListWidget* list = List(id)) list->clear();
}

int CQtDialogWindow::GetCount(int id) const {
  if (QComboBox* combo = Combo(id)) return combo->count();
  if (QListWidget* list = List(id)) return list->count();
  return 0;
}

std::string CQtDialogWindow::GetItemText(int id, int index) const {
  if (QComboBox* combo = Combo(id)) return ToStd(combo->itemText(index));
  if (QListWidget* list = List(id)) {
    QListWidgetItem* item = list->item(index);
    return item ? ToStd(item->text()) : "";
  }
  return "";
}

void CQtDialogWindow::SetCurSel(int id, int index) {
  if (QComboBox* combo = Combo(id))
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  if (QListWidget* list = List(id)) {
    if (index >= 0 && index < list->count()) {
      list->setCurrentRow(index);
      list->scrollToItem(list->item(index));
    } else {
      list->clearSelection();
    }
  }
}

int CQtDialogWindow::GetCurSel(int id) const {
  if (QComboBox* combo = Combo(id)) return combo->currentIndex();
  if (QListWidget* list = List(id)) {
    QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
  }
  return -1;
}

void CQtDialogWindow::EndDialog(int result) {
  m_result = result;
  done(result);
}

void CQtDialogWindow::accept() { m_dialog.HandleEvent(kIdOk, ControlEvent::Clicked); }

void CQtDialogWindow::reject() { m_dialog.HandleEvent(kIdCancel, ControlEvent::Clicked); }

void CQtDialogWindow::keyPressEvent(QKeyEvent* event) {
  // Alt+F4 is the close box, as a window manager makes it; Ctrl+Q too, on the program's own
  // window (the one without an owner), since closing that window ends the program.
  const bool altF4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier;
  const bool ctrlQ = event->key() == Qt::Key_Q && event->modifiers() == Qt::ControlModifier;
  if (altF4 || (ctrlQ && !parentWidget())) {
    m_dialog.OnClose();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A push button with the focus takes Enter for itself; elsewhere Enter means OK.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
        button->click();
      else
        accept();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_F1:
      m_dialog.OnSysCommand(kSysCommandAbout);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void CQtDialogWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  m_dialog.OnClose();
}

void CQtDialogWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // Only presses on the dialog itself (statics and panels are transparent); a control's
    // ignored press that propagates here stays the control's.
    const QPoint at = m_client->mapFrom(this, event->position().toPoint());
    if (m_client->rect().contains(at) && !m_client->childAt(at))
      m_dialog.OnRButtonDown(CPoint{at.x(), at.y()});
  }
  QDialog::mousePressEvent(event);
}

CPoint CQtDialogWindow::ClientToScreen(CPoint client) const {
  const QPoint screen = m_client->mapToGlobal(QPoint(client.x, client.y));
  return CPoint{screen.x(), screen.y()};
}

}  // namespace quorvane
