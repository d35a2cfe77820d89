/*
 * Keeps the process's host in one atomic pointer that is never deleted here, and supplies the
 * defaults a host may leave as they are.
 */
#include "platform/Host.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/OutputFolder.h"

namespace quorvane {

namespace {
std::atomic<CHost*> g_host{nullptr};
}

CHost& Host() {
  // Pairs with the release store in SetHost: a thread that sees the pointer also sees the host as
  // built before it.
  CHost* host = g_host.load(std::memory_order_acquire);
  if (!host) {
    std::fputs("Quorvane: no window host has been set\n", stderr);
    std::abort();
  }
  return *host;
}

void SetHost(CHost* host) { g_host.store(host, std::memory_order_release); }

CHost* CurrentHost() { return g_host.load(std::memory_order_acquire); }

std::uint32_t CHost::GeneratorSeed() { return TickCount(); }

std::string CHost::OutputFolder() { return OutputFolderFor(ExecutableFolder()); }

void CHost::ForgetDialog(const CDialog&) {}

void CHost::BeginWaitCursor() {}

void CHost::EndWaitCursor() {}

void CHost::ServeRepaints() {}

}  // namespace quorvane
