#pragma once
// The program's error boxes: caption "Error", the stop icon and an OK button. A command on the
// window's thread shows them at once; the training worker never waits for the window, so it
// posts them to be shown in order with its other updates.

#include <functional>
#include <string>

void ShowError(const std::string& text);
void PostError(const std::string& text);

// Either of the two, for operations that run on both threads.
using ErrorReporter = std::function<void(const std::string&)>;
