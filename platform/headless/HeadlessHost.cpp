/*
 * Plays the window system from queues: each question the program asks is recorded where a test may
 * want it, then answered from what was scripted, or by a default such as cancel, OK or the real
 * system's value. Windows live in m_open, keyed by their dialog, which holds a plain pointer back,
 * so a window is detached before it goes while its dialog lives on. Only the posted tasks are
 * guarded by a lock and the seed count is atomic; the rest is plain state.
 */
#include "platform/headless/HeadlessHost.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Dialog.h"
#include "platform/Panel.h"
#include "platform/SeedSequence.h"
#include "platform/SystemServices.h"
#include "platform/headless/RasterCanvas.h"

namespace quorvane {

CHeadlessHost::CHeadlessHost() { SetHost(this); }

// Dialogs still in the map must be alive here, since DetachAll reaches into them; ForgetDialog
// takes one out without touching it.
CHeadlessHost::~CHeadlessHost() {
  for (auto& [dialog, window] : m_open) window->DetachAll();
  SetHost(nullptr);
}

void CHeadlessHost::ExpectDialog(int templateId, DialogScript script) {
  m_scripts[templateId].push_back(std::move(script));
}

void CHeadlessHost::AnswerFileChoice(std::optional<std::string> path) {
  m_fileAnswers.push_back(std::move(path));
}

void CHeadlessHost::AnswerSaveChoice(std::optional<std::string> path) {
  m_saveAnswers.push_back(std::move(path));
}

void CHeadlessHost::AnswerPopupMenu(int commandId) { m_menuAnswers.push_back(commandId); }

// The window is stored and attached before OnInitDialog, so the handler can already set controls
// and WindowOf finds it. Painting comes last, to show the panels as initialised.
CHeadlessWindow& CHeadlessHost::Open(CDialog& dialog) {
  auto window = std::make_unique<CHeadlessWindow>(dialog, m_panelPaint);
  CHeadlessWindow& ref = *window;
  m_open[&dialog] = std::move(window);
  dialog.AttachWindow(&ref);
  dialog.OnInitDialog();
  ref.PaintPanels();
  return ref;
}

CHeadlessWindow& CHeadlessHost::WindowOf(const CDialog& dialog) {
  auto it = m_open.find(&dialog);
  if (it == m_open.end()) {
    std::fputs("Quorvane: the dialog has no open window\n", stderr);
    std::abort();
  }
  return *it->second;
}

// Tasks run in the order posted. The lock covers only the taking of a task: one that calls Post
// while it was held would deadlock. A task that posts itself each time keeps this from returning.
std::size_t CHeadlessHost::PumpPosted() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(m_postLock);
      if (m_posted.empty()) return ran;
      task = std::move(m_posted.front());
      m_posted.pop_front();
    }
    task();
    ++ran;
  }
}

// Runs the whole dialog within this call. If the same dialog already has a window, that one is set
// aside and put back afterwards.
int CHeadlessHost::RunModal(CDialog& dialog) {
  CDialogWindow* outer = dialog.Window();
  auto window = std::make_unique<CHeadlessWindow>(dialog, m_panelPaint);
  CHeadlessWindow* ref = window.get();
  auto previous = std::move(m_open[&dialog]);
  m_open[&dialog] = std::move(window);
  dialog.AttachWindow(ref);
  dialog.OnInitDialog();

  auto& queue = m_scripts[dialog.Template().id];
  if (!ref->Ended()) {
    if (queue.empty()) {
      m_unscripted.push_back(dialog.Template().id);
    } else {
      DialogScript script = std::move(queue.front());
      // Taken off before it runs, so a dialog of the same template opened by the script gets the
      // next script, not this one again.
      queue.pop_front();
      script(*ref);
    }
  }
  // A script that leaves the dialog open has the user press Escape; a dialog that refuses
  // even that is closed as cancelled, since nobody else could end it.
  if (!ref->Ended()) ref->PressEscape();
  // Read now, because the window is destroyed when its map entry is replaced or erased below.
  const int result = ref->Ended() ? ref->Result() : kIdCancel;

  ref->DetachAll();
  dialog.AttachWindow(outer);
  if (previous)
    m_open[&dialog] = std::move(previous);
  else
    m_open.erase(&dialog);
  return result;
}

// Answers OK whatever the style.
int CHeadlessHost::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  m_messages.push_back(CMessageRecord{text, caption, style});
  return kIdOk;
}

int CHeadlessHost::TrackPopupMenu(const CMenuTemplate& menu, CPoint screen) {
  m_menus.push_back(CPopupMenuRecord{menu, screen});
  if (m_menuAnswers.empty()) return 0;
  const int answer = m_menuAnswers.front();
  // The answer is used up even when the menu does not hold it, so it cannot leak into the next
  // menu.
  m_menuAnswers.pop_front();
  // The user can only pick what the menu shows.
  for (const CMenuItem& item : menu.items)
    if (item.commandId == answer) return answer;
  return 0;
}

namespace {

// The next scripted answer of a chooser; false when there is none or it cancels.
bool NextChoice(std::deque<std::optional<std::string>>& answers, std::string& path) {
  // path is left untouched whenever this returns false; a scripted cancel still uses up its place
  // in the queue.
  if (answers.empty()) return false;
  std::optional<std::string> answer = std::move(answers.front());
  answers.pop_front();
  if (!answer) return false;
  path = *answer;
  return true;
}

}  // namespace

bool CHeadlessHost::ChooseOpenFile(const CFileRequest& request, std::string& path) {
  m_fileRequests.push_back(request);
  return NextChoice(m_fileAnswers, path);
}

bool CHeadlessHost::ChooseSaveFile(const CFileRequest& request, std::string& path) {
  m_saveRequests.push_back(request);
  return NextChoice(m_saveAnswers, path);
}

std::uint32_t CHeadlessHost::TickCount() { return m_ticks ? *m_ticks : SystemTickCount(); }

void CHeadlessHost::SetGeneratorSeed(std::uint32_t seed) {
  m_seed = seed;
  m_nSeedsGiven = 0;
}

std::uint32_t CHeadlessHost::GeneratorSeed() {
  if (!m_seed) return CHost::GeneratorSeed();
  // fetch_add yields the count before the draw, so the first network gets the seed itself: seed 1
  // gives 1, then 0x9E3779BA. Two threads drawing at once get different counts.
  return NthGeneratorSeed(*m_seed, m_nSeedsGiven.fetch_add(1));
}

CLocalTime CHeadlessHost::LocalTime() {
  if (m_times.empty()) return SystemLocalTime();
  CLocalTime time = m_times.front();
  if (m_times.size() > 1) m_times.pop_front();
  return time;
}

std::string CHeadlessHost::ExecutableFolder() {
  return m_folder ? *m_folder : SystemExecutableFolder();
}

std::string CHeadlessHost::OutputFolder() {
  return m_outputFolder ? *m_outputFolder : CHost::OutputFolder();
}

// Paints onto a canvas of its own, so the view's repaint count and last record stay as they were.
// A panel without a view has no size to paint at and gives false.
bool CHeadlessHost::PanelPicture(CPanel& panel, CPicture& picture) {
  if (!panel.View()) return false;
  const CSize size = panel.View()->ClientSize();
  CRasterCanvas canvas(size.cx, size.cy);
  panel.OnPaint(canvas);
  picture = CPicture{size.cx, size.cy, {}};
  // The cast comes first so that the product is not computed in int. Pixels go row by row from the
  // top: in a picture 3 wide, (1, 2) is at index 7.
  picture.pixels.reserve(static_cast<std::size_t>(size.cx) * size.cy);
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) picture.pixels.push_back(canvas.Pixel(x, y));
  return true;
}

bool CHeadlessHost::OpenInViewer(const std::string& path) {
  m_viewed.push_back(path);
  return m_bViewer;
}

void CHeadlessHost::ForgetDialog(const CDialog& dialog) { m_open.erase(&dialog); }

void CHeadlessHost::BeginWaitCursor() {
  // Only the outermost pair is recorded: two nested begins and their ends leave one On and one
  // Off. An end without a begin is ignored.
  if (m_nWaitDepth++ == 0) m_busy.push_back(BusyEvent::WaitCursorOn);
}

void CHeadlessHost::EndWaitCursor() {
  if (m_nWaitDepth > 0 && --m_nWaitDepth == 0) m_busy.push_back(BusyEvent::WaitCursorOff);
}

void CHeadlessHost::ServeRepaints() { m_busy.push_back(BusyEvent::Repaint); }

void CHeadlessHost::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(m_postLock);
  m_posted.push_back(std::move(task));
}

}  // namespace quorvane
