#pragma once
// The Qt window of one modal run of a CDialog: a fixed-size QDialog holding one widget per
// template control at its rectangle converted from dialog units. It routes clicks, selection
// changes, Enter, Escape, the close box (and Alt+F4, and Ctrl+Q on a window without an owner)
// and the right button to the dialog, and closes only through EndDialog. The CDialog must
// outlive the window.

#include <QDialog>
#include <map>
#include <optional>

#include "platform/Dialog.h"
#include "platform/qt/DialogUnits.h"

class QAbstractButton;
class QComboBox;
class QListWidget;
class QScrollArea;

namespace quorvane {

class CQtDialogWindow : public QDialog, public CDialogWindow {
  Q_OBJECT

 public:
  CQtDialogWindow(CDialog& dialog, QWidget* parent);

  // Attaches the window to the dialog, runs OnInitDialog and, unless that ended the dialog
  // already, the modal loop; detaches again. Returns the EndDialog result, else kIdCancel.
  int Run();

  // The widget of control id, or null.
  QWidget* Control(int id) const;
  // The widget that holds the controls, sized as the template's client area.
  QWidget* ClientArea() const { return m_client; }
  // The scroll area around the client area, or null when the window shows it whole.
  QScrollArea* Scroller() const { return m_scroller; }
  // Room a window frame takes around the client area, allowed for when the window is fitted to
  // the screen: a title bar and borders.
  static constexpr int kFrameWidth = 16;
  static constexpr int kFrameHeight = 40;
  const CDialogUnits& Units() const { return m_units; }

  void SetText(int id, const std::string& text) override;
  std::string GetText(int id) const override;
  void Enable(int id, bool enable) override;
  bool IsEnabled(int id) const override;
  void SetCheck(int id, int check) override;
  int GetCheck(int id) const override;
  void SetFocus(int id) override;
  void SetTitle(const std::string& title) override;
  std::string GetTitle() const override;
  int AddString(int id, const std::string& text) override;
  int InsertString(int id, int index, const std::string& text) override;
  void DeleteString(int id, int index) override;
  void ResetContent(int id) override;
  int GetCount(int id) const override;
  std::string GetItemText(int id, int index) const override;
  void SetCurSel(int id, int index) override;
  int GetCurSel(int id) const override;
  void EndDialog(int result) override;
  CPoint ClientToScreen(CPoint client) const override;

  // Qt's own requests to finish go to the dialog as OK and Cancel.
  void accept() override;
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* CreateControl(const CControlTemplate& control, const QRect& rect);
  // Sizes the window to show the client area, in a scroll area if it does not fit the screen.
  void FitToScreen(QWidget* parent);
  void OnButtonClicked(const CControlTemplate& control, QAbstractButton* button, bool checked);
  QAbstractButton* Button(int id) const;
  QComboBox* Combo(int id) const;
  QListWidget* List(int id) const;

  CDialog& m_dialog;
  CDialogUnits m_units;
  QWidget* m_client;
  QScrollArea* m_scroller = nullptr;
  std::map<int, QWidget*> m_controls;
  std::optional<int> m_result;
};

}  // namespace quorvane
