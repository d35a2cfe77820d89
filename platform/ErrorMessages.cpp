/*
 * Shows an error box at once, or through a posted task holding its own copy of the text.
 */
#include "platform/ErrorMessages.h"

namespace quorvane {

void ShowError(const std::string& text, unsigned icon) { Host().MessageBox(text, "Error", icon); }

void PostError(const std::string& text) {
  Host().Post([text] { ShowError(text); });
}

}  // namespace quorvane
