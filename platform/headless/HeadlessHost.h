#pragma once
// The in-memory window system: a scripted user for tests and the batch program. Dialogs run
// modally by calling the script queued for their template; message boxes and file choices are
// answered from queues and recorded, and so are popup menus; posted tasks wait until the window
// thread pumps them. Pictures of panels are rasterised without text (CRasterCanvas).
// Constructing the host makes it the process's host; destroying it unsets it.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/headless/HeadlessPanelView.h"
#include "platform/headless/HeadlessWindow.h"

namespace quorvane {

struct CMessageRecord {
  std::string text;
  std::string caption;
  unsigned style = 0;
};

struct CPopupMenuRecord {
  CMenuTemplate menu;
  CPoint screen;
};

// What the host was asked for around a command's long work, in order (see CHost).
enum class BusyEvent {
  WaitCursorOn,   // the outermost BeginWaitCursor
  WaitCursorOff,  // its matching EndWaitCursor
  Repaint,        // ServeRepaints
};

class CHeadlessHost : public CHost {
 public:
  // What the user does in a modal dialog; it should end the dialog (OK, Cancel, a key).
  using DialogScript = std::function<void(CHeadlessWindow&)>;

  CHeadlessHost();
  ~CHeadlessHost() override;

  // Scripting the user.
  void ExpectDialog(int templateId, DialogScript script);
  void AnswerFileChoice(std::optional<std::string> path);  // nullopt: the user cancels
  // The name the user gives in the next save-file chooser; nullopt or no answer cancel it.
  void AnswerSaveChoice(std::optional<std::string> path);
  // The item the user picks in the next popup menu; 0, a command the menu does not hold, or
  // no answer at all dismiss it.
  void AnswerPopupMenu(int commandId);
  void SetTickCount(std::uint32_t ticks) { m_ticks = ticks; }
  // The networks drawn from now on are seeded from the seed and a count of the draws, so a
  // scripted run repeats exactly, its trials still differ, and runs from nearby seeds share no
  // network; the tick count stays the clock. Call it while no run is active.
  void SetGeneratorSeed(std::uint32_t seed);
  void SetLocalTime(const CLocalTime& time) { m_times.assign(1, time); }
  // Successive readings of the clock; the last one repeats.
  void SetLocalTimes(std::vector<CLocalTime> times) { m_times.assign(times.begin(), times.end()); }
  // The executable's folder; the files then go where the rule of OutputFolderFor puts them.
  void SetExecutableFolder(const std::string& folder) { m_folder = folder; }
  // Where the files go, whatever the executable's folder (the batch program's folder).
  void SetOutputFolder(const std::string& folder) { m_outputFolder = folder; }
  void SetViewerAvailable(bool available) { m_bViewer = available; }
  // How the panels of windows opened from now on serve a repaint; PanelPaint::Discard until
  // set. Tests that read LastPaint() ask for PanelPaint::Record.
  void SetPanelPaint(PanelPaint paint) { m_panelPaint = paint; }

  // A modeless window for the test to drive, such as the main window: built from the
  // dialog's template, OnInitDialog run, its panels painted, then left open.
  CHeadlessWindow& Open(CDialog& dialog);
  // The window of an open dialog; aborts when it is not open.
  CHeadlessWindow& WindowOf(const CDialog& dialog);
  // Runs posted tasks until none is left (also those they post); returns how many ran.
  std::size_t PumpPosted();

  // What happened.
  const std::vector<CMessageRecord>& Messages() const { return m_messages; }
  void ClearMessages() { m_messages.clear(); }
  const std::vector<CFileRequest>& FileRequests() const { return m_fileRequests; }
  const std::vector<CFileRequest>& SaveRequests() const { return m_saveRequests; }
  const std::vector<CPopupMenuRecord>& PopupMenus() const { return m_menus; }
  const std::vector<std::string>& OpenedInViewer() const { return m_viewed; }
  // Templates that ran modally without a script; the host cancelled them.
  const std::vector<int>& UnscriptedDialogs() const { return m_unscripted; }
  const std::vector<BusyEvent>& BusyEvents() const { return m_busy; }
  // How many BeginWaitCursor calls have no End yet; the pointer is busy while it is not 0.
  int WaitCursorDepth() const { return m_nWaitDepth; }

  // CHost
  int RunModal(CDialog& dialog) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
  int TrackPopupMenu(const CMenuTemplate& menu, CPoint screen) override;
  bool ChooseOpenFile(const CFileRequest& request, std::string& path) override;
  bool ChooseSaveFile(const CFileRequest& request, std::string& path) override;
  std::uint32_t TickCount() override;
  std::uint32_t GeneratorSeed() override;
  CLocalTime LocalTime() override;
  std::string ExecutableFolder() override;
  std::string OutputFolder() override;
  bool PanelPicture(CPanel& panel, CPicture& picture) override;
  bool OpenInViewer(const std::string& path) override;
  void Post(std::function<void()> task) override;
  void ForgetDialog(const CDialog& dialog) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void ServeRepaints() override;

 private:
  std::map<int, std::deque<DialogScript>> m_scripts;
  std::deque<std::optional<std::string>> m_fileAnswers;
  std::deque<std::optional<std::string>> m_saveAnswers;
  std::deque<int> m_menuAnswers;
  std::optional<std::uint32_t> m_ticks;
  std::optional<std::uint32_t> m_seed;
  std::atomic<std::uint32_t> m_nSeedsGiven{0};  // Initialization and the worker both draw
  std::deque<CLocalTime> m_times;
  std::optional<std::string> m_folder;
  std::optional<std::string> m_outputFolder;
  bool m_bViewer = true;
  PanelPaint m_panelPaint = PanelPaint::Discard;

  std::map<const CDialog*, std::unique_ptr<CHeadlessWindow>> m_open;
  std::vector<CMessageRecord> m_messages;
  std::vector<CFileRequest> m_fileRequests;
  std::vector<CFileRequest> m_saveRequests;
  std::vector<CPopupMenuRecord> m_menus;
  std::vector<std::string> m_viewed;
  std::vector<int> m_unscripted;
  std::vector<BusyEvent> m_busy;
  int m_nWaitDepth = 0;

  std::mutex m_postLock;
  std::deque<std::function<void()>> m_posted;
};

}  // namespace quorvane
