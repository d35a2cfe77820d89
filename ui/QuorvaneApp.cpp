#include "ui/QuorvaneApp.h"

#include <memory>

#include "ui/QuorvaneDlg.h"

namespace quorvane {

bool CQuorvaneApp::InitInstance() {
  // The window holds every array of a session; keep it off the stack.
  auto window = std::make_unique<CQuorvaneDlg>();
  window->DoModal();
  return false;
}

}  // namespace quorvane
