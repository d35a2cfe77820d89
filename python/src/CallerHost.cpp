/*
 * Answers host calls without a user, from state kept per thread. CCallerScope sets the file answer
 * and clears the messages before a command; ChooseOpenFile then hands out the answer and
 * MessageBox collects texts, which LastMessage must read before the scope ends.
 */
#include "python/src/CallerHost.h"

#include "platform/SystemServices.h"

namespace quorvane {

namespace {

// What the command under way on this thread is answered and has said.
struct CCallerThread {
  std::optional<std::string> fileAnswer;
  std::vector<std::string> messages;
};

thread_local CCallerThread t_caller;

}  // namespace

int CCallerHost::RunModal(CDialog&) { return kIdCancel; }

int CCallerHost::MessageBox(const std::string& text, const std::string&, unsigned) {
  // Kept for the thread that shows the box; a scope on another thread does not see it.
  t_caller.messages.push_back(text);
  return kIdOk;
}

int CCallerHost::TrackPopupMenu(const CMenuTemplate&, CPoint) { return 0; }

bool CCallerHost::ChooseOpenFile(const CFileRequest&, std::string& path) {
  if (!t_caller.fileAnswer) return false;
  path = *t_caller.fileAnswer;
  // One answer serves one chooser: a second in the same scope counts as cancelled.
  t_caller.fileAnswer.reset();
  return true;
}

bool CCallerHost::ChooseSaveFile(const CFileRequest&, std::string&) { return false; }

bool CCallerHost::PanelPicture(CPanel&, CPicture&) { return false; }

std::uint32_t CCallerHost::TickCount() { return SystemTickCount(); }

CLocalTime CCallerHost::LocalTime() { return SystemLocalTime(); }

std::string CCallerHost::ExecutableFolder() { return SystemExecutableFolder(); }

bool CCallerHost::OpenInViewer(const std::string&) { return false; }

// The task has finished when Post returns, so it must not need a lock its poster holds.
void CCallerHost::Post(std::function<void()> task) { task(); }

void InstallCallerHost() {
  // Never destroyed: dialog objects that outlive the module still tell the host they go.
  static CCallerHost* const host = new CCallerHost;
  if (!CurrentHost()) SetHost(host);
}

CCallerScope::CCallerScope(std::optional<std::string> fileAnswer) {
  t_caller.fileAnswer = std::move(fileAnswer);
  t_caller.messages.clear();
}

CCallerScope::~CCallerScope() {
  t_caller.fileAnswer.reset();
  t_caller.messages.clear();
}

std::string CCallerScope::LastMessage() const {
  return t_caller.messages.empty() ? std::string() : t_caller.messages.back();
}

}  // namespace quorvane
