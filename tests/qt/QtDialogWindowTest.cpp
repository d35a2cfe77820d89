/*
 * Builds real Qt windows from dialog templates and checks both directions between a CDialog and
 * its widgets: layout, texts and stored values going out, and clicks, keys and typed values coming
 * back. The routing tests use a probe dialog whose handlers only record what reaches them, so a
 * test compares the record with the expected one. Where a test attaches a window by hand, it calls
 * OnInitDialog itself if it needs it, and detaches the window while both objects still exist. The
 * dialog is declared before its window, so it outlives it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Host.h"
#include "platform/Panel.h"
#include "platform/qt/QtDialogWindow.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

using K = ControlKind;

constexpr int kAutoA = 10;
constexpr int kAutoB = 11;
constexpr int kManualRadio = 12;
constexpr int kManualCheck = 13;
constexpr int kAutoCheck = 14;
constexpr int kNumber = 15;
constexpr int kValue = 16;
constexpr int kName = 17;
constexpr int kChoice = 18;
constexpr int kLog = 19;
constexpr int kPlot = 20;
constexpr int kAction = 21;
// In no template. Calls with it must do nothing and give -1, 0, false or an empty text.
constexpr int kUnknown = 999;

// One control of every kind that the routing and exchange treat differently.
const CDialogTemplate& ProbeTemplate() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. A and B share a radio group, and the group style on C starts another. The "Note" label
  // lies inside "Frame", which the right button test relies on.
  static const CDialogTemplate dialog{
      500,
      "Probe",
      200,
      150,
      "MS Sans Serif",
      8,
      {
          {kAutoA, K::RadioButton, "A", {8, 8, 40, 10}, kStyleAuto | kStyleGroup},
          {kAutoB, K::RadioButton, "B", {8, 20, 40, 10}, kStyleAuto},
          {kManualRadio, K::RadioButton, "C", {8, 32, 40, 10}, kStyleGroup},
          {kManualCheck, K::CheckBox, "D", {60, 8, 40, 10}, kStyleGroup},
          {kAutoCheck, K::CheckBox, "E", {60, 20, 40, 10}, kStyleAuto},
          {kNumber, K::Edit, "", {110, 8, 60, 12}, kStyleNone},
          {kValue, K::Edit, "", {110, 22, 60, 12}, kStyleNone},
          {kName, K::Edit, "", {110, 36, 60, 12}, kStyleNone},
          {kChoice, K::ComboBox, "", {110, 50, 60, 60}, kStyleGroup},
          {kLog, K::ListBox, "", {8, 70, 90, 40}, kStyleVScroll | kStyleBorder},
          {kPlot, K::Panel, "", {110, 70, 80, 40}, kStyleNone},
          {kNoControlId, K::Label, "Note", {8, 114, 40, 8}, kStyleNone},
          {kNoControlId, K::GroupBox, "Frame", {4, 110, 100, 16}, kStyleNone},
          {kAction, K::PushButton, "Act", {8, 128, 40, 14}, kStyleGroup},
          {kIdOk, K::PushButton, "OK", {100, 128, 40, 14}, kStyleDefault | kStyleGroup},
          {kIdCancel, K::PushButton, "Cancel", {150, 128, 40, 14}, kStyleNone},
      }};
  return dialog;
}

// Fills its whole client area with one colour.
class CFillPanel : public CPanel {
 public:
  void OnPaint(CCanvas& canvas) override {
    // Read at each paint, so the fill follows the widget's real size in pixels and not the
    // template's dialog units.
    CSize size = View()->ClientSize();
    canvas.FillRect(CRect{0, 0, size.cx, size.cy}, Rgb(200, 10, 20));
  }
};

// Records what reaches it: each event with the check its control had in the handler.
class CProbeDialog : public CDialog {
 public:
  // The second number is 0 for OK and Cancel, whose handlers read no check.
  struct CEvent {
    int id;
    int checked;
    bool operator==(const CEvent&) const = default;
  };

  CProbeDialog() : CDialog(ProbeTemplate()) {
    // The id is captured by value, since the loop variable is gone when a click arrives. The check
    // is read inside the handler, so the record shows the state a real handler would find.
    for (int id : {kAutoA, kAutoB, kManualRadio, kManualCheck, kAutoCheck, kAction})
      OnEvent(id, ControlEvent::Clicked, [this, id] { events.push_back({id, IsItemChecked(id)}); });
    OnEvent(kChoice, ControlEvent::SelChange,
            [this] { selChanges.push_back(GetItemText(kChoice)); });
    // Only names the place: no window exists yet, and the panel gets its view when one is built
    // from this dialog.
    AttachPanel(kPlot, plot);
  }

  // None of these overrides calls the base class, so nothing ends the dialog and one window can
  // serve a whole series of keys and clicks.
  void OnOK() override { events.push_back({kIdOk, 0}); }
  void OnCancel() override { events.push_back({kIdCancel, 0}); }
  void OnClose() override { closes++; }
  void OnRButtonDown(CPoint client) override { rightClicks.push_back(client); }

  std::vector<CEvent> events;
  std::vector<std::string> selChanges;
  std::vector<CPoint> rightClicks;
  int closes = 0;
  CFillPanel plot;

  std::uint32_t m_nNumber = 0;
  double m_dValue = 0.0;
  std::string m_name;
  int m_nAuto = 0;
  // The position in the list given to Radio: 0 is A and 1 is B. The start value -1 is neither.
  int m_nRadio = -1;

 protected:
  // Serves both directions. The order matters: a refused field ends the reading, so the members
  // bound after it keep their old values.
  void DoDataExchange(CDataExchange& exchange) override {
    exchange.Text(kNumber, m_nNumber);
    exchange.Text(kValue, m_dValue);
    exchange.Text(kName, m_name);
    exchange.Check(kAutoCheck, m_nAuto);
    exchange.Radio({kAutoA, kAutoB}, m_nRadio);
  }
};

class QtDialogWindowTest : public ::testing::Test {
 protected:
  // Runs after both members are built. The window already knows the dialog from its constructor;
  // this gives the dialog its way back to the window.
  QtDialogWindowTest() { dialog.AttachWindow(&window); }
  // Members are destroyed in reverse order, the window first, so the dialog must let go of it here
  // while it still exists.
  ~QtDialogWindowTest() override { dialog.AttachWindow(nullptr); }

  template <class T>
  T* Widget(int id) {
    // A missing control or one of another class gives null and a failure naming the id. It is
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    T* widget = qobject_cast<T*>(window.Control(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }
  QPoint CenterOf(int id) { return window.Control(id)->geometry().center(); }
  void RightClick(QPoint at) {
    // Sent to the native window and not to a widget, so Qt itself finds the widget under the point
    // and passes on what that widget ignores. The window must be shown first, as that creates the
    // handle.
    QTest::mousePress(window.windowHandle(), Qt::RightButton, {}, at);
    QTest::mouseRelease(window.windowHandle(), Qt::RightButton, {}, at);
  }

  CProbeDialog dialog;
  CQtDialogWindow window{dialog, nullptr};
};

// Converts dialog units to pixels, with divisor 4 across and 8 down. Halves round away from zero:
// 647 units at base 6 are 970.5, which gives 971.
int Scaled(int value, int base, int divisor) {
  return static_cast<int>(std::lround(value * static_cast<double>(base) / divisor));
}

}  // namespace

TEST(QtDialogLayout, MainWindowHasEveryControlAtItsConvertedRectangle) {
  // A plain CDialog is enough here, as only the template decides the layout; the main dialog's own
  // handlers play no part.
  CDialog dialog(MainDialogTemplate());
  CQtDialogWindow window(dialog, nullptr);
  const CDialogUnits& units = window.Units();
  // The substituted 8-point face gives the units the templates were designed with.
  EXPECT_EQ(units.BaseX(), 6);
  EXPECT_EQ(units.BaseY(), 13);
  EXPECT_EQ(window.size(), QSize(Scaled(647, units.BaseX(), 4), Scaled(358, units.BaseY(), 8)));
  EXPECT_EQ(window.windowTitle(), "Quorvane");
  EXPECT_FALSE(window.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  // Equal limits mean the user cannot resize the window, which matters as the controls have fixed
  // places.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());

  QWidget* load = window.Control(IDC_LOAD_DATA);
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->geometry(), QRect(Scaled(304, units.BaseX(), 4), Scaled(81, units.BaseY(), 8),
                                    Scaled(52, units.BaseX(), 4), Scaled(16, units.BaseY(), 8)));
  for (const CControlTemplate& control : MainDialogTemplate().controls) {
    // Controls without an id cannot be looked up. The labels among them are still covered by the
    // findChildren loop further down.
    if (control.id == kNoControlId) continue;
    QWidget* widget = window.Control(control.id);
    ASSERT_NE(widget, nullptr) << control.id;
    QRect expected = units.ToPixels(control.rect);
    if (control.kind == K::ComboBox) {
      // The closed field only; the template's height is that of the open list.
      EXPECT_EQ(widget->geometry().topLeft(), expected.topLeft());
      // A third is a loose limit: it only tells the closed field from one stretched to the height
      // of the open list.
      EXPECT_LT(widget->height(), expected.height() / 3);
    } else if (control.kind == K::Label) {
      // A one-line label may grow by an average character to show its whole text.
      EXPECT_EQ(widget->geometry().topLeft(), expected.topLeft());
      EXPECT_EQ(widget->height(), expected.height());
      EXPECT_GE(widget->width(), expected.width());
      // The upper limit keeps a widened label from running far into its neighbour.
      EXPECT_LE(widget->width(), expected.width() + units.BaseX());
    } else {
      EXPECT_EQ(widget->geometry(), expected) << control.id;
    }
  }

  EXPECT_EQ(qobject_cast<QPushButton*>(load)->text(), "Load Data");
  EXPECT_EQ(qobject_cast<QCheckBox*>(window.Control(IDC_ONLINE))->text(), "Online Training");
  EXPECT_NE(qobject_cast<QComboBox*>(window.Control(IDC_ALGORITHM)), nullptr);
  EXPECT_NE(qobject_cast<QListWidget*>(window.Control(IDC_INFO_LIST)), nullptr);
  auto* iterations = qobject_cast<QLineEdit*>(window.Control(IDC_ITERATIONS));
  ASSERT_NE(iterations, nullptr);
  EXPECT_TRUE(iterations->alignment() & Qt::AlignHCenter);
  EXPECT_FALSE(iterations->isReadOnly());
  EXPECT_TRUE(qobject_cast<QLineEdit*>(window.Control(IDC_CUR_UNITS))->isReadOnly());
  EXPECT_EQ(qobject_cast<QLabel*>(window.Control(IDC_TOTAL_TIME_LABEL))->text(),
            "Current Total Time(s):");
  // One-line labels keep their words on that line, and those a little wider than their
  // rectangle in the substitute face still show them all (the dashed rule is cut, as designed).
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    EXPECT_FALSE(label->wordWrap()) << label->text().toStdString();
    if (label->text().startsWith('-')) continue;
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
        << label->text().toStdString();
  }
  // Qt turns autoDefault on by itself for push buttons in a QDialog, so it has to be off
  // explicitly for Enter not to press one of them.
  for (QPushButton* button : window.findChildren<QPushButton*>())
    EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->text().toStdString();

  // Group boxes are painted first, behind the controls they surround, though "Training
  // Setting" comes after its check boxes in tab order.
  const QObjectList& stack = window.ClientArea()->children();
  QList<QGroupBox*> groupBoxes = window.findChildren<QGroupBox*>();
  ASSERT_FALSE(groupBoxes.isEmpty());
  for (QGroupBox* groupBox : groupBoxes)
    EXPECT_LT(stack.indexOf(groupBox), stack.indexOf(window.Control(IDC_ONLINE)))
        << groupBox->title().toStdString();
}

// The text of every check box and radio button ends inside the control's own rectangle, so
// none runs into a group's frame or the next control.
TEST(QtDialogLayout, CheckBoxAndRadioButtonTextsEndInsideTheirRectangles) {
  for (const CDialogTemplate* dialogTemplate :
       {&MainDialogTemplate(), &DataSetInfoTemplate(), &InitializationTemplate()}) {
    CDialog dialog(*dialogTemplate);
    CQtDialogWindow window(dialog, nullptr);
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
      const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
      // Push buttons are QAbstractButtons too, but have no indicator beside their text.
      if (!radio && !qobject_cast<QCheckBox*>(button)) continue;
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      // Asks the style where the text begins, since the room taken by the indicator and its
      // spacing differs between styles. That left edge plus the text's width must not pass the
      // button's width.
      const QRect contents = button->style()->subElementRect(
          radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
      EXPECT_LE(contents.left() + button->fontMetrics().horizontalAdvance(button->text()),
                button->width())
          << button->text().toStdString();
    }
  }
}

TEST(QtDialogLayout, DefaultStyleMakesTheDefaultButton) {
  CDialog dialog(DataSetInfoTemplate());
  CQtDialogWindow window(dialog, nullptr);
  EXPECT_TRUE(qobject_cast<QPushButton*>(window.Control(kIdOk))->isDefault());
}

TEST_F(QtDialogWindowTest, AutoRadiosExcludeTheirGroupAndManualButtonsKeepTheirCheck) {
  QAbstractButton* a = Widget<QRadioButton>(kAutoA);
  QAbstractButton* b = Widget<QRadioButton>(kAutoB);
  // click() acts as the user's click does: it changes the check as Qt would and fires the handler,
  // unlike a check set by the program.
  a->click();
  b->click();
  b->click();  // clicking the checked radio keeps it checked
  EXPECT_EQ(dialog.IsItemChecked(kAutoA), 0);
  EXPECT_EQ(dialog.IsItemChecked(kAutoB), 1);

  // Set by the program, so it leaves no event. The click below must not clear it, because without
  // the auto style only the program changes a check.
  dialog.CheckItem(kManualCheck, 1);
  Widget<QRadioButton>(kManualRadio)->click();
  Widget<QCheckBox>(kManualCheck)->click();
  Widget<QCheckBox>(kAutoCheck)->click();
  Widget<QCheckBox>(kAutoCheck)->click();
  EXPECT_EQ(dialog.IsItemChecked(kAutoB), 1);  // another group
  EXPECT_EQ(dialog.IsItemChecked(kManualRadio), 0);
  EXPECT_EQ(dialog.IsItemChecked(kManualCheck), 1);

  using E = CProbeDialog::CEvent;
  // Seven clicks give seven events, including the second one on B that changes nothing. The manual
  // buttons already show their kept check inside the handler, 0 for C and 1 for D, while the auto
  // check box shows its new one.
  std::vector<E> expected{{kAutoA, 1},       {kAutoB, 1},     {kAutoB, 1},    {kManualRadio, 0},
                          {kManualCheck, 1}, {kAutoCheck, 1}, {kAutoCheck, 0}};
  EXPECT_EQ(dialog.events, expected);
}

TEST_F(QtDialogWindowTest, BoundFieldsMakeTheRoundTripThroughTheWidgets) {
  dialog.m_nNumber = 42;
  dialog.m_dValue = 0.25;
  // The dialog's strings are UTF-8 and the widgets' are Unicode, so letters outside ASCII show
  // whether both conversions are right.
  dialog.m_name = "Größe 1";
  dialog.m_nAuto = 1;
  dialog.m_nRadio = 1;
  // Copies the members into the widgets. It is called directly because the window is never run
  // here.
  dialog.OnInitDialog();
  EXPECT_EQ(Widget<QLineEdit>(kNumber)->text(), "42");
  EXPECT_EQ(Widget<QLineEdit>(kValue)->text(), "0.25");
  EXPECT_EQ(Widget<QLineEdit>(kName)->text(), QString::fromUtf8("Größe 1"));
  EXPECT_TRUE(Widget<QCheckBox>(kAutoCheck)->isChecked());
  EXPECT_TRUE(Widget<QRadioButton>(kAutoB)->isChecked());

  // The largest 32-bit unsigned value, with blanks around it that the reading must skip. A signed
  // conversion on the way would lose it.
  Widget<QLineEdit>(kNumber)->setText(" 4294967295 ");
  Widget<QLineEdit>(kValue)->setText("-1.5e-3");
  Widget<QLineEdit>(kName)->setText(QString::fromUtf8("Maß"));
  Widget<QCheckBox>(kAutoCheck)->click();
  Widget<QRadioButton>(kAutoA)->click();
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_nNumber, 4294967295u);
  // Compared exactly: the typed text has to give the same double as the literal.
  EXPECT_EQ(dialog.m_dValue, -1.5e-3);
  EXPECT_EQ(dialog.m_name, "Maß");
  EXPECT_EQ(dialog.m_nAuto, 0);
  // A is the first radio in the exchange, hence 0, where B gave 1 before.
  EXPECT_EQ(dialog.m_nRadio, 0);
}

TEST_F(QtDialogWindowTest, EnterEscapeTheCloseBoxAndItsKeysGoToTheDialogAndNeverCloseIt) {
  window.show();
  using E = CProbeDialog::CEvent;
  struct Case {
    int focus;
    Qt::Key key;
    E expected;
  };
  // Enter on an edit, a list or a check box means OK, but on a push button it presses that button,
  // so "Act" records its own click. Key_Enter is the keypad's key. Escape means Cancel.
  const Case cases[] = {
      {kNumber, Qt::Key_Return, {kIdOk, 0}},       {kLog, Qt::Key_Enter, {kIdOk, 0}},
      {kAutoCheck, Qt::Key_Return, {kIdOk, 0}},    {kAction, Qt::Key_Return, {kAction, 0}},
      {kIdCancel, Qt::Key_Return, {kIdCancel, 0}}, {kIdOk, Qt::Key_Return, {kIdOk, 0}},
      {kNumber, Qt::Key_Escape, {kIdCancel, 0}},
  };
  for (const Case& c : cases) {
    dialog.events.clear();
    // The focus is moved as well as the key sent to that control, because which button Enter
    // presses depends on the focus.
    dialog.FocusItem(c.focus);
    QTest::keyClick(window.Control(c.focus), c.key);
    // Exactly one event: a key handled by both the widget and the window would show up twice.
    EXPECT_EQ(dialog.events, std::vector<E>{c.expected}) << c.focus << " " << c.key;
  }
  dialog.events.clear();
  window.close();
  // The close box reaches OnClose and not OnCancel. OnClose only counts here, so the window has to
  // stay open.
  EXPECT_EQ(dialog.closes, 1);
  EXPECT_TRUE(dialog.events.empty());
  EXPECT_TRUE(window.isVisible());

  // Alt+F4 is the close box of every window; Ctrl+Q only of one without an owner, the
  // program's own, and a field with the focus passes both on.
  QTest::keyClick(window.Control(kNumber), Qt::Key_F4, Qt::AltModifier);
  QTest::keyClick(window.Control(kName), Qt::Key_Q, Qt::ControlModifier);
  // One from close() and one from each of the two keys.
  EXPECT_EQ(dialog.closes, 3);
  CProbeDialog owned;
  // The second argument makes the first window the owner, which is what stops Ctrl+Q from closing
  // this one.
  CQtDialogWindow ownedWindow(owned, &window);
  owned.AttachWindow(&ownedWindow);
  ownedWindow.show();
  QTest::keyClick(ownedWindow.Control(kNumber), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(owned.closes, 0);
  QTest::keyClick(ownedWindow.Control(kNumber), Qt::Key_F4, Qt::AltModifier);
  EXPECT_EQ(owned.closes, 1);
  // Detached before the block ends, as ownedWindow is destroyed before owned.
  owned.AttachWindow(nullptr);
  EXPECT_TRUE(dialog.events.empty());
  EXPECT_EQ(Widget<QLineEdit>(kName)->text(), "") << "Ctrl+Q typed nothing";
}

TEST_F(QtDialogWindowTest, RightButtonOverTheDialogPanelsAndStaticsReachesTheDialogOnly) {
  window.show();
  QPoint panel = CenterOf(kPlot);
  // The label has no id to look it up by, so its template rectangle is repeated here and must
  // change along with it.
  QPoint label = window.Units().ToPixels(CDluRect{8, 114, 40, 8}).center();  // in a group box
  // Inside the group box, which spans x 4 to 104, but right of the label, which ends at 48.
  QPoint frame = window.Units().ToPixels(CDluRect{60, 114, 4, 4}).center();
  // Two pixels in from the lower right corner, beyond the last control, so only the dialog's own
  // surface is hit.
  QPoint empty(window.width() - 2, window.height() - 2);
  RightClick(CenterOf(kAction));
  RightClick(CenterOf(kNumber));  // the edit's own menu opens; close it
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  // An open popup would take the next clicks in place of the window.
  QApplication::activePopupWidget()->close();
  RightClick(panel);
  RightClick(label);
  RightClick(frame);
  RightClick(empty);
  // A left click on the panel must add nothing to the record.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, panel);
  std::vector<CPoint> expected;
  // Only the last four right clicks count, in their order and in client coordinates; the button
  // and the edit keep theirs.
  for (QPoint p : {panel, label, frame, empty}) expected.push_back(CPoint{p.x(), p.y()});
  EXPECT_EQ(dialog.rightClicks, expected);
}

TEST_F(QtDialogWindowTest, ListsStartWithoutSelectionAndOnlyTheUserFiresSelChange) {
  // Combo box and list box go through the same steps, as the dialog addresses both with the same
  // calls.
  for (int id : {kChoice, kLog}) {
    EXPECT_EQ(dialog.Window()->AddString(id, "one"), 0);
    EXPECT_EQ(dialog.Window()->AddString(id, "two"), 1);
    EXPECT_EQ(dialog.Window()->InsertString(id, 0, "zero"), 0);
    // Index -1 appends. The list is now zero, one, two, three, so the new entry's index is 3.
    EXPECT_EQ(dialog.Window()->InsertString(id, -1, "three"), 3);
    // A QComboBox selects its first entry by itself when it is filled, so the window has to undo
    // that.
    EXPECT_EQ(dialog.Window()->GetCurSel(id), -1) << id;
    EXPECT_EQ(dialog.Window()->GetItemText(id, 1), "one");
    EXPECT_EQ(dialog.Window()->GetItemText(id, 9), "");
    dialog.Window()->SetCurSel(id, 2);
    EXPECT_EQ(dialog.Window()->GetCurSel(id), 2);
    // Leaves one, two, three, which is why entry 0 reads "one" below.
    dialog.Window()->DeleteString(id, 0);
    EXPECT_EQ(dialog.Window()->GetCount(id), 3);
    EXPECT_EQ(dialog.Window()->GetItemText(id, 0), "one");
    // An index past the end clears the selection and does not keep the old one.
    dialog.Window()->SetCurSel(id, 7);
    EXPECT_EQ(dialog.Window()->GetCurSel(id), -1);
  }
  // Adding, deleting and selecting from the program all stay silent.
  EXPECT_TRUE(dialog.selChanges.empty());

  dialog.Window()->SetCurSel(kChoice, 0);
  EXPECT_EQ(dialog.GetItemText(kChoice), "one");
  // One step down from "one", as a user would do it. The handler already reads the new text.
  QTest::keyClick(window.Control(kChoice), Qt::Key_Down);
  EXPECT_EQ(dialog.selChanges, std::vector<std::string>{"two"});

  dialog.Window()->ResetContent(kLog);
  EXPECT_EQ(dialog.Window()->GetCount(kLog), 0);
  EXPECT_EQ(dialog.Window()->AddString(kUnknown, "x"), -1);
  EXPECT_EQ(dialog.Window()->GetCount(kUnknown), 0);
  EXPECT_EQ(dialog.GetItemText(kUnknown), "");
}

TEST_F(QtDialogWindowTest, TextsEnablingAndFocusAddressControlsById) {
  dialog.SetItemText(kAction, "Stop");
  dialog.SetItemText(kNumber, "12");
  dialog.SetItemText(kUnknown, "ignored");
  EXPECT_EQ(Widget<QPushButton>(kAction)->text(), "Stop");
  EXPECT_EQ(dialog.GetItemText(kNumber), "12");
  dialog.EnableItem(kNumber, false);
  EXPECT_FALSE(dialog.IsItemEnabled(kNumber));
  EXPECT_FALSE(Widget<QLineEdit>(kNumber)->isEnabled());
  EXPECT_FALSE(dialog.IsItemEnabled(kUnknown));
  dialog.FocusItem(kName);
  // focusWidget() gives the child that last asked for the focus, even though this window is never
  // shown or active.
  EXPECT_EQ(window.focusWidget(), window.Control(kName));
}

TEST_F(QtDialogWindowTest, TheTitleIsTheTemplatesUntilTheDialogSetsAnother) {
  const QString own = window.windowTitle();
  EXPECT_EQ(dialog.GetWindowText(), dialog.Template().title);
  dialog.SetWindowText("Busy - 3:20 left");
  EXPECT_EQ(window.windowTitle(), "Busy - 3:20 left");
  dialog.SetWindowText(dialog.Template().title);
  EXPECT_EQ(window.windowTitle(), own);
}

TEST(QtDialogPanels, PanelsPaintTheirWholeAreaAndDetachWithTheWindow) {
  CProbeDialog dialog;
  {
    CQtDialogWindow window(dialog, nullptr);
    QWidget* widget = window.Control(kPlot);
    // No AttachWindow was needed: building the window linked the panel to its widget. The cast
    // crosses from QWidget to the panel interface that the same object implements.
    ASSERT_EQ(dialog.plot.View(), dynamic_cast<CPanelView*>(widget));
    EXPECT_EQ(dialog.plot.View()->ClientSize(), (CSize{widget->width(), widget->height()}));
    CRect screen = dialog.plot.View()->ScreenRect();
    EXPECT_EQ(screen.Width(), widget->width());
    EXPECT_EQ(screen.Height(), widget->height());
    // grab() renders the widget without showing it. Two opposite corners tell whether the paint
    // reaches every edge, with no frame left over.
    QImage image = widget->grab().toImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(200, 10, 20));
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(200, 10, 20));
  }
  // The panel belongs to the dialog and outlives the window, so its view has to be reset when the
  // widget goes.
  EXPECT_EQ(dialog.plot.View(), nullptr);
}

TEST(QtDialogRun, EndingInInitDialogSkipsTheModalLoop) {
  struct CAtOnce : CDialog {
    CAtOnce() : CDialog(DataSetInfoTemplate()) {}
    bool OnInitDialog() override {
      // Ends the dialog before Run() has entered its loop, so Run() must notice the result on
      // return from here.
      EndDialog(kIdOk);
      return true;
    }
  } dialog;
  CQtDialogWindow window(dialog, nullptr);
  // Were the loop entered, this would end it with another result.
  QTimer::singleShot(0, &window, [&window] { window.EndDialog(-5); });
  // The timer can only fire inside an event loop, so kIdOk and not -5 shows that none ran. Being
  // tied to the window, the timer dies with it.
  EXPECT_EQ(window.Run(), kIdOk);
  // Run() attaches the window itself and has to detach it again before returning.
  EXPECT_EQ(dialog.Window(), nullptr);
}

// The log at its rectangle in the real main window, with the welcome lines and then the
// parameter summary: no line is elided, and scrolling sideways brings each line's end into view.
TEST(QtDialogLayout, TheLogShowsEveryLineInFull) {
  CQuorvaneDlg dlg;
  CQtDialogWindow window(dlg, nullptr);
  // Stands in for what Run() would do, without its loop: attach first, since OnInitDialog fills
  // the widgets through the window.
  dlg.AttachWindow(&window);
  dlg.OnInitDialog();
  window.show();
  auto* log = qobject_cast<QListWidget*>(window.Control(IDC_INFO_LIST));
  ASSERT_NE(log, nullptr);
  // The welcome lines are checked first, because the click in the second pass changes what the log
  // holds.
  for (bool summary : {false, true}) {
    SCOPED_TRACE(summary ? "summary" : "welcome");
    if (summary) qobject_cast<QPushButton*>(window.Control(IDC_SHOW_INFO))->click();
    // Lets the list lay out its new entries and update its scroll range before it is measured.
    QApplication::processEvents();
    EXPECT_EQ(log->geometry(),
              window.Units().ToPixels(MainDialogTemplate().Find(IDC_INFO_LIST)->rect));
    QScrollBar* sideways = log->horizontalScrollBar();
    int widest = 0;
    for (int i = 0; i < log->count(); ++i) {
      QListWidgetItem* item = log->item(i);
      const int text = log->fontMetrics().horizontalAdvance(item->text());
      widest = std::max(widest, text);
      // An item narrower than its text would be cut short with an ellipsis.
      EXPECT_GE(log->visualItemRect(item).width(), text) << item->text().toStdString();
    }
    // Without a line wider than the view there would be nothing to scroll, and the checks below
    // would prove nothing.
    ASSERT_GT(widest, log->viewport()->width()) << "some line is wider than the list";
    EXPECT_TRUE(sideways->isVisible());
    sideways->setValue(sideways->maximum());
    for (int i = 0; i < log->count(); ++i) {
      QListWidgetItem* item = log->item(i);
      // Scrolled fully right, an item's left edge is negative, and adding the text's width gives
      // where the line ends in the view. For a 300 pixel line starting at -100 that is 200.
      const int end =
          log->visualItemRect(item).left() + log->fontMetrics().horizontalAdvance(item->text());
      EXPECT_LE(end, log->viewport()->width()) << item->text().toStdString();
    }
    // Back to the left, so the second pass starts from the same position.
    sideways->setValue(0);
  }
  dlg.AttachWindow(nullptr);
}

// A refused field keeps the refused text while its message is open, then shows its stored
// value again with the focus; the later fields keep what was typed.
TEST_F(QtDialogWindowTest, ARefusedFieldShowsItsStoredValueOnceTheMessageIsClosed) {
  dialog.m_nNumber = 42;
  dialog.m_dValue = 0.1;
  dialog.OnInitDialog();
  window.show();
  Widget<QLineEdit>(kNumber)->setText("abc");
  Widget<QLineEdit>(kName)->setText("typed");
  QString shownDuringMessage;
  // Set before UpdateData, which does not return until the message is closed. The message runs its
  // own event loop, and the timer fires in there to look at the field and close the box.
  QTimer::singleShot(0, qApp, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownDuringMessage = Widget<QLineEdit>(kNumber)->text();
    box->accept();
  });
  EXPECT_FALSE(dialog.UpdateData(true));
  EXPECT_EQ(shownDuringMessage, "abc");
  // The stored 42 comes back only after the message, so the user can still see what was refused
  // while reading it.
  EXPECT_EQ(Widget<QLineEdit>(kNumber)->text(), "42");
  EXPECT_EQ(window.focusWidget(), window.Control(kNumber));
  EXPECT_EQ(Widget<QLineEdit>(kNumber)->selectedText(), "42") << "typing replaces it whole";
  EXPECT_EQ(Widget<QLineEdit>(kValue)->text(), "0.1");
  EXPECT_EQ(Widget<QLineEdit>(kName)->text(), "typed");
  EXPECT_EQ(dialog.m_nNumber, 42u);
  // The name is bound after the number, so the reading ended before it: the edit keeps "typed" but
  // the member stays empty.
  EXPECT_EQ(dialog.m_name, "");
}

}  // namespace quorvane
