#pragma once
// A live dialog window as the host built it from the dialog's template: control operations by
// id. Every call happens on the window's thread; an unknown id is ignored (reads give empty).

#include <string>

#include "platform/Geometry.h"

namespace quorvane {

class CDialogWindow {
 public:
  virtual ~CDialogWindow() = default;

  virtual void SetText(int id, const std::string& text) = 0;
  virtual std::string GetText(int id) const = 0;
  virtual void Enable(int id, bool enable) = 0;
  virtual bool IsEnabled(int id) const = 0;
  // Check state of a check box or radio button: 0 unchecked, 1 checked.
  virtual void SetCheck(int id, int check) = 0;
  virtual int GetCheck(int id) const = 0;
  virtual void SetFocus(int id) = 0;
  // The window's own title, in its caption and on the desktop's task bar.
  virtual void SetTitle(const std::string& title) = 0;
  virtual std::string GetTitle() const = 0;
  // A point of the window's client area in screen coordinates.
  virtual CPoint ClientToScreen(CPoint client) const = 0;

  // Items of a drop-down list or list box.
  virtual int AddString(int id, const std::string& text) = 0;
  virtual int InsertString(int id, int index, const std::string& text) = 0;
  virtual void DeleteString(int id, int index) = 0;
  virtual void ResetContent(int id) = 0;
  virtual int GetCount(int id) const = 0;
  virtual std::string GetItemText(int id, int index) const = 0;
  // -1 selects nothing.
  virtual void SetCurSel(int id, int index) = 0;
  virtual int GetCurSel(int id) const = 0;

  // Ends the modal run with this result once the current handler returns.
  virtual void EndDialog(int result) = 0;
};

}  // namespace quorvane
