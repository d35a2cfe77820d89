#include "platform/qt/PlatformStartGuard.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace quorvane {

namespace {

// A message with copies of its context's texts, which need not outlive the call.
struct CHeldMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

// A Qt message handler is a plain function, so what it shares lives here.
struct CHeldMessages {
  std::mutex mutex;  // Qt's threads may write while the platform starts
  std::string failureLine;
  std::vector<CHeldMessage> messages;
};

CHeldMessages& Held() {
  static CHeldMessages held;
  return held;
}

const char* TextOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

void HoldingHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  CHeldMessages& held = Held();
  const std::lock_guard lock(held.mutex);
  if (type == QtFatalMsg) {
    std::fputs(held.failureLine.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);  // Qt aborts once the handler returns
  }
  held.messages.push_back({type, context.file ? context.file : "", context.line,
                           context.function ? context.function : "",
                           context.category ? context.category : "", text});
}

}  // namespace

CPlatformStartGuard::CPlatformStartGuard(const std::string& failureLine) {
  if (failureLine.empty()) return;
  Held().failureLine = failureLine;
  m_previous = qInstallMessageHandler(HoldingHandler);
}

CPlatformStartGuard::~CPlatformStartGuard() {
  if (!m_previous) return;
  qInstallMessageHandler(m_previous);
  std::vector<CHeldMessage> messages;
  {
    const std::lock_guard lock(Held().mutex);
    messages.swap(Held().messages);
  }
  for (const CHeldMessage& message : messages) {
    const QMessageLogContext context(TextOrNull(message.file), message.line,
                                     TextOrNull(message.function), TextOrNull(message.category));
    m_previous(message.type, context, message.text);
  }
}

}  // namespace quorvane
