#pragma once
// The program's error boxes: caption "Error", an OK button and the stop icon unless the caller
// names another. A command on the window's thread shows them at once; the training worker
// never waits for the window, so it posts them to be shown in order with its other updates.
// The texts are the callers'; the commands take theirs from resources/MessageTexts.h.

#include <functional>
#include <string>

#include "platform/Host.h"

namespace quorvane {

// Shows the box at once and returns when the user has closed it. Window's thread only.
void ShowError(const std::string& text, unsigned icon = kMsgIconStop);
// Has the box shown on the window's thread after the tasks posted before it. Any thread.
void PostError(const std::string& text);

// Either of the two, for operations that run on both threads.
using ErrorReporter = std::function<void(const std::string&)>;

}  // namespace quorvane
