#pragma once

namespace quorvane {
// The application: runs the main window modally and ends when it closes.

class CQuorvaneApp {
 public:
  // Always false: the program ends as soon as the window has ended.
  bool InitInstance();
};

}  // namespace quorvane
