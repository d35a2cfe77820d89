/*
 * Publishes one process-wide peers pointer to all threads without a lock.
 */
#include "engine/kernels/KernelPeers.h"

#include <atomic>

namespace quorvane {

namespace {
std::atomic<CKernelPeers*> g_peers{nullptr};
}  // namespace

CKernelPeers* KernelPeers() { return g_peers.load(std::memory_order_acquire); }

// Release pairs with the acquire load: a reader sees everything written before publication.
void SetKernelPeers(CKernelPeers* peers) { g_peers.store(peers, std::memory_order_release); }

}  // namespace quorvane
