#pragma once
// Base of every window and dialog: a template, a modal run through the host, the exchange of
// bound fields with the controls (UpdateData over DoDataExchange), a message map from control
// events to handlers, and control operations by id. A dialog object outlives its windows, so
// its fields keep their values from one run to the next.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/DialogWindow.h"
#include "platform/Geometry.h"
#include "platform/MenuTemplate.h"

namespace quorvane {

class CDataExchange;

// The About command of a window's own menu; hosts give it the F1 key.
constexpr unsigned kSysCommandAbout = 16;
class CPanel;

enum class ControlEvent {
  Clicked,      // button, check box or radio button clicked
  SelChange,    // selection of a drop-down list changed by the user
  MenuCommand,  // an item of a popup menu chosen; the id is the item's command id
};

class CDialog {
 public:
  explicit CDialog(const CDialogTemplate& dialogTemplate);
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;
  virtual ~CDialog();

  const CDialogTemplate& Template() const { return *m_pTemplate; }

  // Runs the dialog modally through the host; returns kIdOk or kIdCancel.
  int DoModal();

  // Shows the fields in the controls (save = false) or takes them from the controls
  // (save = true). Taking stops at the first field that does not convert: its message is
  // shown, then the field shows its stored value again and gets the focus; it and the later
  // fields keep their values, and false results.
  bool UpdateData(bool save = true);

  virtual bool OnInitDialog();  // shows the fields
  virtual void OnOK();          // takes the fields and ends with kIdOk when they convert
  virtual void OnCancel();      // ends with kIdCancel
  virtual void OnClose();       // the close box: OnCancel
  virtual void OnRButtonDown(CPoint client);
  // A command of the window's own menu, such as kSysCommandAbout (the F1 key on this platform).
  virtual void OnSysCommand(unsigned id);
  void EndDialog(int result);

  // Control operations on the open window; without a window they do nothing.
  void SetItemText(int id, const std::string& text);
  std::string GetItemText(int id) const;
  void EnableItem(int id, bool enable);
  bool IsItemEnabled(int id) const;
  void CheckItem(int id, int check);
  int IsItemChecked(int id) const;
  void FocusItem(int id);
  // The window's title; empty without a window.
  void SetWindowText(const std::string& title);
  std::string GetWindowText() const;
  // A client point in screen coordinates; unchanged without a window.
  CPoint ClientToScreen(CPoint client) const;
  // Opens the popup menu at the screen point and delivers the chosen command, if any, to the
  // message map as a MenuCommand event.
  void TrackPopupMenu(const CMenuTemplate& menu, CPoint screen);

  // The host's side.
  void AttachWindow(CDialogWindow* window) { m_pWindow = window; }
  CDialogWindow* Window() const { return m_pWindow; }
  // Delivers a control event: the message map's handler, else OK and Cancel by default.
  void HandleEvent(int id, ControlEvent event);
  // The panel that paints control id, or null.
  CPanel* PanelOf(int id) const;

 protected:
  // The binding table: one call per bound control, in exchange order.
  virtual void DoDataExchange(CDataExchange& exchange);
  // A message map entry.
  void OnEvent(int id, ControlEvent event, std::function<void()> handler);
  // Lets a panel object paint control id.
  void AttachPanel(int id, CPanel& panel);

 private:
  struct CMapEntry {
    int id;
    ControlEvent event;
    std::function<void()> handler;
  };
  struct CPanelEntry {
    int id;
    CPanel* panel;
  };
  const CDialogTemplate* m_pTemplate;
  CDialogWindow* m_pWindow = nullptr;
  std::vector<CMapEntry> m_messageMap;
  std::vector<CPanelEntry> m_panels;
};

// One exchange between the fields and the controls of an open dialog.
class CDataExchange {
 public:
  CDataExchange(CDialog& dialog, bool save) : m_dialog(dialog), m_bSave(save) {}

  bool Saving() const { return m_bSave; }
  bool Failed() const { return m_bFailed; }

  void Text(int id, std::uint32_t& value);
  void Text(int id, std::atomic<std::uint32_t>& value);
  void Text(int id, double& value);
  void Text(int id, std::atomic<double>& value);
  void Text(int id, std::string& value);
  void Check(int id, int& value);
  // A radio group given by its buttons in order; the value is the index of the checked one,
  // -1 when none is checked.
  void Radio(const std::vector<int>& ids, int& value);
  void Radio(const std::vector<int>& ids, std::atomic<int>& value);

 private:
  bool Begin() const { return !m_bFailed; }
  // Reports a refused field and shows its stored value, in the field's own form, again.
  void Fail(int id, const char* message, const std::string& stored);

  CDialog& m_dialog;
  bool m_bSave;
  bool m_bFailed = false;
};

// The messages of a field that does not convert.
extern const char* const kMsgNotUnsigned;
extern const char* const kMsgNotNumber;

}  // namespace quorvane
