/*
 * Makes one std::signal call, whose disposition all threads of the process share.
 */
#include "platform/FileSizeSignal.h"

#include <csignal>

namespace quorvane {

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace quorvane
