#pragma once
// A dialog's window held in memory: every control's text, enabled and checked state, list
// items and selection, as the template created them. The user-side operations (Type, Click,
// Select, the keys) act like a person at the window: a disabled control takes no input. The
// client origin is the screen origin, so a panel's screen rectangle is its client rectangle.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/DialogWindow.h"
#include "platform/Host.h"
#include "platform/Panel.h"
#include "platform/headless/HeadlessPanelView.h"

namespace quorvane {

struct CHeadlessControl {
  const CControlTemplate* control = nullptr;
  std::string text;
  bool enabled = true;
  int check = 0;
  std::vector<std::string> items;
  int selection = -1;
};

class CHeadlessWindow : public CDialogWindow {
 public:
  // Its panels' repaints are served as paint says.
  CHeadlessWindow(CDialog& dialog, PanelPaint paint);
  ~CHeadlessWindow() override;

  CDialog& Dialog() const { return m_dialog; }
  bool Ended() const { return m_bEnded; }
  int Result() const { return m_nResult; }
  int FocusId() const { return m_nFocus; }
  bool Has(int id) const { return m_controls.count(id) != 0; }
  const CHeadlessControl& Control(int id) const;

  // The user's side; each returns false when the control is missing or disabled.
  bool Type(int id, const std::string& text);
  bool Click(int id);
  bool Select(int id, int index);
  void PressEnter();
  void PressEscape();
  void CloseBox();
  void PressF1();
  void RightClick(CPoint client);

  // Paints every panel once, as showing the window does.
  void PaintPanels();
  // Unhooks the dialog and its panels from this window; only while the dialog still exists.
  void DetachAll();

  // Panels painted for this window, by control id.
  CHeadlessPanelView* PanelView(int id) const;

  // CDialogWindow
  void SetText(int id, const std::string& text) override;
  std::string GetText(int id) const override;
  void Enable(int id, bool enable) override;
  bool IsEnabled(int id) const override;
  void SetCheck(int id, int check) override;
  int GetCheck(int id) const override;
  void SetFocus(int id) override;
  void SetTitle(const std::string& title) override { m_strTitle = title; }
  std::string GetTitle() const override { return m_strTitle; }
  CPoint ClientToScreen(CPoint client) const override { return client; }
  int AddString(int id, const std::string& text) override;
  int InsertString(int id, int index, const std::string& text) override;
  void DeleteString(int id, int index) override;
  void ResetContent(int id) override;
  int GetCount(int id) const override;
  std::string GetItemText(int id, int index) const override;
  void SetCurSel(int id, int index) override;
  int GetCurSel(int id) const override;
  void EndDialog(int result) override;

 private:
  CHeadlessControl* Find(int id);
  const CHeadlessControl* Find(int id) const;
  bool Usable(int id) const;

  CDialog& m_dialog;
  std::map<int, CHeadlessControl> m_controls;
  std::map<int, std::unique_ptr<CHeadlessPanelView>> m_panels;
  bool m_bEnded = false;
  int m_nResult = kIdCancel;
  int m_nFocus = kNoControlId;
  std::string m_strTitle;  // the template's until set
};

}  // namespace quorvane
