#include "platform/ErrorMessages.h"

#include "platform/Host.h"

void ShowError(const std::string& text) { Host().MessageBox(text, "Error", kMsgIconStop); }

void PostError(const std::string& text) {
  Host().Post([text] { ShowError(text); });
}
