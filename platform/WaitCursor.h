#pragma once
// A command's long work on the window's thread: while the object lives the pointer is the busy
// one, and Breathe() between chunks of the work lets the windows repaint, so the window never
// looks frozen. Construct it on the window's thread with the process's host set.

namespace quorvane {

class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

  // Serves the pending repaints, such as the area of a dialog that has just closed.
  void Breathe();
};

}  // namespace quorvane
