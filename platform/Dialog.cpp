/*
 * Connects a dialog's fields, handlers and panels with the window attached to it. Control events
 * reach HandleEvent, which searches the message map and falls back to OnOK and OnCancel for
 * clicks. The control operations forward to m_pWindow and, while it is null, do nothing or return
 * a neutral value.
 */
#include "platform/Dialog.h"

#include "platform/Host.h"

namespace quorvane {

// Only the address is kept, so the template must outlive the dialog.
CDialog::CDialog(const CDialogTemplate& dialogTemplate) : m_pTemplate(&dialogTemplate) {}

CDialog::~CDialog() {
  // Destruction also works when there is no current host to tell.
  if (CHost* host = CurrentHost()) host->ForgetDialog(*this);
}

int CDialog::DoModal() { return Host().RunModal(*this); }

bool CDialog::UpdateData(bool save) {
  // A new exchange for every pass, so an earlier failure does not block the next attempt.
  CDataExchange exchange(*this, save);
  DoDataExchange(exchange);
  return !exchange.Failed();
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  // When a field is refused the dialog stays open for another try.
  if (UpdateData(true)) EndDialog(kIdOk);
}

void CDialog::OnCancel() { EndDialog(kIdCancel); }

void CDialog::OnClose() { OnCancel(); }

void CDialog::OnRButtonDown(CPoint) {}

void CDialog::OnSysCommand(unsigned) {}

void CDialog::EndDialog(int result) {
  if (m_pWindow) m_pWindow->EndDialog(result);
}

void CDialog::SetItemText(int id, const std::string& text) {
  if (m_pWindow) m_pWindow->SetText(id, text);
}

std::string CDialog::GetItemText(int id) const { return m_pWindow ? m_pWindow->GetText(id) : ""; }

void CDialog::EnableItem(int id, bool enable) {
  if (m_pWindow) m_pWindow->Enable(id, enable);
}

bool CDialog::IsItemEnabled(int id) const { return m_pWindow && m_pWindow->IsEnabled(id); }

void CDialog::CheckItem(int id, int check) {
  if (m_pWindow) m_pWindow->SetCheck(id, check);
}

int CDialog::IsItemChecked(int id) const { return m_pWindow ? m_pWindow->GetCheck(id) : 0; }

void CDialog::FocusItem(int id) {
  if (m_pWindow) m_pWindow->SetFocus(id);
}

void CDialog::SetWindowText(const std::string& title) {
  if (m_pWindow) m_pWindow->SetTitle(title);
}

std::string CDialog::GetWindowText() const { return m_pWindow ? m_pWindow->GetTitle() : ""; }

CPoint CDialog::ClientToScreen(CPoint client) const {
  return m_pWindow ? m_pWindow->ClientToScreen(client) : client;
}

void CDialog::TrackPopupMenu(const CMenuTemplate& menu, CPoint screen) {
  const int command = Host().TrackPopupMenu(menu, screen);
  // 0 stands for no choice, so no menu item can use it as its command id.
  if (command != 0) HandleEvent(command, ControlEvent::MenuCommand);
}

void CDialog::HandleEvent(int id, ControlEvent event) {
  // The first matching entry wins: a second handler for the same id and event never runs, and a
  // Clicked handler for kIdOk or kIdCancel replaces the default below.
  for (const CMapEntry& entry : m_messageMap) {
    if (entry.id == id && entry.event == event) {
      entry.handler();
      return;
    }
  }
  // Keeps a menu command or list change whose id equals kIdOk or kIdCancel from closing the
  // dialog.
  if (event != ControlEvent::Clicked) return;
  if (id == kIdOk) OnOK();
  if (id == kIdCancel) OnCancel();
}

CPanel* CDialog::PanelOf(int id) const {
  for (const CPanelEntry& entry : m_panels)
    if (entry.id == id) return entry.panel;
  return nullptr;
}

void CDialog::DoDataExchange(CDataExchange&) {}

void CDialog::OnEvent(int id, ControlEvent event, std::function<void()> handler) {
  m_messageMap.push_back(CMapEntry{id, event, std::move(handler)});
}

// The panel is not owned and must live as long as it can be looked up.
void CDialog::AttachPanel(int id, CPanel& panel) { m_panels.push_back(CPanelEntry{id, &panel}); }

}  // namespace quorvane
