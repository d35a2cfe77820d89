/*
 * Keeps a dialog's controls as plain records by id and lets two sides work on them. The user's
 * side checks that a control is usable, changes its record and then tells the dialog, whose
 * handlers come back through the CDialogWindow calls to read and change the same records. Those
 * calls send no events, so a handler that sets a control does not trigger itself. EndDialog only
 * marks the window as ended; from then on user input is ignored, while the records stay readable.
 * Panel repaints are served here too.
 */
#include "platform/headless/HeadlessWindow.h"

#include <stdexcept>

#include "platform/headless/DiscardingCanvas.h"
#include "platform/headless/HeadlessPanelView.h"

namespace quorvane {

namespace {

// Dialog units to pixels for an 8-point dialog font of 6 by 13 pixels, rounded as Windows does.
int DluToPixelsX(int x) { return (x * 6 + 2) / 4; }
// 14 units are 22.75 pixels and become (182 + 4) / 8 = 23.
int DluToPixelsY(int y) { return (y * 13 + 4) / 8; }

// Converts the edges, not the size, so neighbours still meet after rounding: x 1 with cx 1 spans
// pixels 2 to 3, and a control at x 2 starts at 3. A width converted alone would be 2 and overlap
// it.
CRect PixelRect(const CDluRect& r) {
  return CRect{DluToPixelsX(r.x), DluToPixelsY(r.y), DluToPixelsX(r.x + r.cx),
               DluToPixelsY(r.y + r.cy)};
}

}  // namespace

void CHeadlessPanelView::Repaint() {
  // Counted in every mode, so a test can check that a repaint was asked for even under Skip.
  ++m_nRepaints;
  switch (m_paint) {
    case PanelPaint::Discard: {
      CDiscardingCanvas canvas;
      m_panel.OnPaint(canvas);
      break;
    }
    case PanelPaint::Record: {
      // The earlier record goes first: two of a large map's paints never coexist.
      m_last.reset();
      auto canvas = std::make_unique<CRecordingCanvas>();
      m_panel.OnPaint(*canvas);
      // Stored once the paint is finished; during it LastPaint() is null.
      m_last = std::move(canvas);
      break;
    }
    case PanelPaint::Skip:
      break;
  }
}

// Each record points at its control in the template, which must therefore stay in place while the
// window lives. Controls without an id get no record, as nothing could address them. Lists and
// combo boxes start with no text, and creating a panel's view already attaches it to the panel.
CHeadlessWindow::CHeadlessWindow(CDialog& dialog, PanelPaint paint)
    : m_dialog(dialog), m_strTitle(dialog.Template().title) {
  for (const CControlTemplate& c : dialog.Template().controls) {
    if (c.id == kNoControlId) continue;
    CHeadlessControl& control = m_controls[c.id];
    control.control = &c;
    if (c.kind != ControlKind::ComboBox && c.kind != ControlKind::ListBox) control.text = c.text;
    if (c.kind == ControlKind::Panel)
      if (CPanel* panel = dialog.PanelOf(c.id))
        m_panels[c.id] = std::make_unique<CHeadlessPanelView>(*panel, PixelRect(c.rect), paint);
  }
}

// Does not detach anything: call DetachAll first if the dialog lives on, or it and its panels keep
// pointers to freed memory.
CHeadlessWindow::~CHeadlessWindow() = default;

const CHeadlessControl& CHeadlessWindow::Control(int id) const {
  const CHeadlessControl* control = Find(id);
  if (!control) throw std::out_of_range("no control " + std::to_string(id));
  return *control;
}

CHeadlessControl* CHeadlessWindow::Find(int id) {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : &it->second;
}

const CHeadlessControl* CHeadlessWindow::Find(int id) const {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : &it->second;
}

bool CHeadlessWindow::Usable(int id) const {
  const CHeadlessControl* control = Find(id);
  return control && control->enabled && !m_bEnded;
}

// Replaces the whole text and, unlike Click and Select, sends the dialog no event.
bool CHeadlessWindow::Type(int id, const std::string& text) {
  if (!Usable(id)) return false;
  CHeadlessControl& control = *Find(id);
  if (control.control->kind != ControlKind::Edit || (control.control->style & kStyleReadOnly))
    return false;
  control.text = text;
  m_nFocus = id;
  return true;
}

bool CHeadlessWindow::Click(int id) {
  if (!Usable(id)) return false;
  CHeadlessControl& control = *Find(id);
  const CControlTemplate& c = *control.control;
  // The check state changes before the event, so the handler reads the new one. Without the auto
  // style the handler has to change it itself. A radio button clicked twice stays checked, as its
  // whole group is set afresh.
  if (c.style & kStyleAuto) {
    if (c.kind == ControlKind::CheckBox) control.check = control.check ? 0 : 1;
    if (c.kind == ControlKind::RadioButton)
      for (int member : m_dialog.Template().RadioGroupOf(id)) SetCheck(member, member == id);
  }
  m_nFocus = id;
  m_dialog.HandleEvent(id, ControlEvent::Clicked);
  return true;
}

bool CHeadlessWindow::Select(int id, int index) {
  if (!Usable(id)) return false;
  CHeadlessControl& control = *Find(id);
  if (index < 0 || index >= static_cast<int>(control.items.size())) return false;
  control.selection = index;
  m_nFocus = id;
  // Sent even when the item was already selected; SetCurSel changes the selection without it.
  m_dialog.HandleEvent(id, ControlEvent::SelChange);
  return true;
}

void CHeadlessWindow::PressEnter() {
  if (m_bEnded) return;
  // Enter presses the focused push button, else the default one, else acts as OK.
  const CHeadlessControl* focused = Find(m_nFocus);
  // The enabled test matters because SetFocus accepts a disabled control. Before any focus is set,
  // Find gives null here.
  if (focused && focused->control->kind == ControlKind::PushButton && focused->enabled) {
    Click(m_nFocus);
    return;
  }
  // Goes by ascending id, so of several enabled default buttons the lowest id is pressed.
  for (const auto& [id, control] : m_controls)
    if (control.control->kind == ControlKind::PushButton &&
        (control.control->style & kStyleDefault) && control.enabled) {
      Click(id);
      return;
    }
  // Goes straight to the dialog, so it arrives even when the template has no OK button;
  // PressEscape does the same with Cancel.
  m_dialog.HandleEvent(kIdOk, ControlEvent::Clicked);
}

void CHeadlessWindow::PressEscape() {
  if (!m_bEnded) m_dialog.HandleEvent(kIdCancel, ControlEvent::Clicked);
}

// Only asks the dialog, which decides in OnClose whether to end.
void CHeadlessWindow::CloseBox() {
  if (!m_bEnded) m_dialog.OnClose();
}

void CHeadlessWindow::PressF1() {
  if (!m_bEnded) m_dialog.OnSysCommand(kSysCommandAbout);
}

void CHeadlessWindow::RightClick(CPoint client) {
  if (!m_bEnded) m_dialog.OnRButtonDown(client);
}

void CHeadlessWindow::PaintPanels() {
  for (auto& [id, view] : m_panels) view->Repaint();
}

void CHeadlessWindow::DetachAll() {
  // When another window has been attached to the dialog since, that link is left alone.
  if (m_dialog.Window() == this) m_dialog.AttachWindow(nullptr);
  for (auto& [id, view] : m_panels) view->Detach();
}

CHeadlessPanelView* CHeadlessWindow::PanelView(int id) const {
  auto it = m_panels.find(id);
  return it == m_panels.end() ? nullptr : it->second.get();
}

// Here and in the calls below an unknown id is ignored, or read as empty, 0, false or -1, where
// Control() throws instead.
void CHeadlessWindow::SetText(int id, const std::string& text) {
  if (CHeadlessControl* control = Find(id)) control->text = text;
}

std::string CHeadlessWindow::GetText(int id) const {
  const CHeadlessControl* control = Find(id);
  return control ? control->text : std::string();
}

void CHeadlessWindow::Enable(int id, bool enable) {
  if (CHeadlessControl* control = Find(id)) control->enabled = enable;
}

bool CHeadlessWindow::IsEnabled(int id) const {
  const CHeadlessControl* control = Find(id);
  return control && control->enabled;
}

void CHeadlessWindow::SetCheck(int id, int check) {
  // Any value but 0 is stored as 1, so a check is always one of the two, as Click's toggle
  // expects.
  if (CHeadlessControl* control = Find(id)) control->check = check ? 1 : 0;
}

int CHeadlessWindow::GetCheck(int id) const {
  const CHeadlessControl* control = Find(id);
  return control ? control->check : 0;
}

void CHeadlessWindow::SetFocus(int id) {
  if (Find(id)) m_nFocus = id;
}

int CHeadlessWindow::AddString(int id, const std::string& text) {
  CHeadlessControl* control = Find(id);
  if (!control) return -1;
  control->items.push_back(text);
  return static_cast<int>(control->items.size()) - 1;
}

int CHeadlessWindow::InsertString(int id, int index, const std::string& text) {
  CHeadlessControl* control = Find(id);
  if (!control) return -1;
  // Any index outside the list, such as -1, appends; the index really used is returned.
  if (index < 0 || index > static_cast<int>(control->items.size()))
    index = static_cast<int>(control->items.size());
  control->items.insert(control->items.begin() + index, text);
  // Keeps the same item selected: with item 2 selected, an insert at 1 moves the selection to 3.
  // No selection, -1, is below every index and stays.
  if (control->selection >= index) ++control->selection;
  return index;
}

void CHeadlessWindow::DeleteString(int id, int index) {
  CHeadlessControl* control = Find(id);
  if (!control || index < 0 || index >= static_cast<int>(control->items.size())) return;
  control->items.erase(control->items.begin() + index);
  // Deleting the selected item leaves none selected; deleting one before it shifts the selection
  // down, so 3 becomes 2 when item 1 goes.
  if (control->selection == index)
    control->selection = -1;
  else if (control->selection > index)
    --control->selection;
}

void CHeadlessWindow::ResetContent(int id) {
  if (CHeadlessControl* control = Find(id)) {
    control->items.clear();
    control->selection = -1;
  }
}

int CHeadlessWindow::GetCount(int id) const {
  const CHeadlessControl* control = Find(id);
  return control ? static_cast<int>(control->items.size()) : 0;
}

std::string CHeadlessWindow::GetItemText(int id, int index) const {
  const CHeadlessControl* control = Find(id);
  if (!control || index < 0 || index >= static_cast<int>(control->items.size())) return {};
  return control->items[static_cast<std::size_t>(index)];
}

void CHeadlessWindow::SetCurSel(int id, int index) {
  CHeadlessControl* control = Find(id);
  if (!control) return;
  // An index outside the list clears the selection, so a stored one always names an item or is -1.
  control->selection = (index >= 0 && index < static_cast<int>(control->items.size())) ? index : -1;
}

int CHeadlessWindow::GetCurSel(int id) const {
  const CHeadlessControl* control = Find(id);
  return control ? control->selection : -1;
}

// The window itself stays until its owner has read the result; a second call replaces the first
// result.
void CHeadlessWindow::EndDialog(int result) {
  m_bEnded = true;
  m_nResult = result;
}

}  // namespace quorvane
