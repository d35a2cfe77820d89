#pragma once
// Rank 0's side of an MPI run: the kernel peers that share each evaluation, quasi-Hessian build
// and inverse with the other ranks of MPI_COMM_WORLD and put their shares together exactly (the
// values as they were computed, never sums of partial sums). An evaluation's ranks take equal
// runs of patterns; a build's take blocks of Q and form only those blocks' Jacobian columns,
// with the patterns' errors from the last evaluation of the same network, which rank 0 keeps.
// The data set goes to the servers before the first shared call and again whenever it changes.
// Large commands travel along a tree (CommandRelays), the others and the answers straight. While it
// waits, rank 0 watches the servers' heartbeats: one silent for PeerTimeout(), or one MPI reports
// failed, ends the call with RunFailure::PeerLost, and every later call too. A call whose sharing
// would cost more than it saves (CShareChoice) runs on rank 0 alone; a server lost meanwhile is
// found at the next shared call or at Close. Used by one thread at a time.

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "cluster/KernelCommands.h"
#include "cluster/MpiChannel.h"
#include "cluster/ShareChoice.h"
#include "engine/kernels/KernelPeers.h"

namespace quorvane {

class CMpiPeers final : public CKernelPeers {
 public:
  explicit CMpiPeers(CMpiChannel& channel);

  bool BuildQuasiHessian(const CBuildInputs& in, bool withInWeights, CWorkArrays work) override;
  void Outputs(const CDataView& data, const CNetworkView& network, std::span<double> outputs,
               CCancelFlag cancel) override;
  bool Invert(const double* a, std::size_t n, const std::size_t* perm, double* inv,
              CCancelFlag cancel) override;

  // Waits for the answers still due and tells the servers to quit, allowing each at most
  // `patience` (and never more than the timeout) for a sign of life. False when a server is
  // lost or too slow: the run must then be aborted, as MPI cannot end it in order.
  bool Close(std::chrono::milliseconds patience);
  // Bytes rank 0 has sent and received for the kernels so far.
  std::uint64_t BytesMoved() const { return m_bytesMoved; }
  // The processes of the run, rank 0 included.
  int Ranks() const { return m_channel.Size(); }

 private:
  using Clock = std::chrono::steady_clock;

  // Sends the data set unless the servers hold it; `fingerprint` is its DataFingerprint.
  void ShareDataSet(const CDataView& data, std::uint64_t fingerprint, CCancelFlag cancel);
  // The outputs of the network for the data set: those kept from the last evaluation when it
  // evaluated this network, else evaluated now.
  std::span<const double> OutputsOf(const CDataView& data, std::uint64_t fingerprint,
                                    const CNetworkView& network, CCancelFlag cancel);
  // The evaluation, shared or kept.
  void Evaluate(const CDataView& data, std::uint64_t fingerprint, const CNetworkView& network,
                std::span<double> outputs, CCancelFlag cancel);
  // Sends the command (kind, sequence number, body) to every server and waits until it is sent.
  void Broadcast(KernelCommand kind, const CBytes& body, bool answered, CCancelFlag cancel);
  // Every server's answer to the last command: its values after the status. Throws for a
  // server that is lost, out of memory or failed, and when cancelled (after cancelling the
  // servers' work).
  std::vector<std::vector<double>> Collect(CCancelFlag cancel);
  // Cancels the servers' work on the last command; its answers are taken before the next one.
  void Abandon();
  // Abandons the call and throws CTrainingCancelled once the run is cancelled.
  void AbandonIfCancelled(CCancelFlag cancel);
  // Waits for the answers to an abandoned command.
  void TakeAbandoned();
  // Throws RunFailure::PeerLost for the rank, from now on for every call.
  [[noreturn]] void Lost(int rank);
  void ThrowIfLost() const;
  bool Silent(int rank, Clock::time_point now) const;

  // The build (of all its pieces, `work` for the choice) or inverse kept on rank 0 whole, timed.
  bool BuildHere(const CBuildInputs& in, bool withInWeights,
                 std::span<const CQuasiHessianPiece> all, double work, CWorkArrays arrays);
  bool InvertHere(const double* a, std::size_t n, const std::size_t* perm, double* inv,
                  CCancelFlag cancel);

  CMpiChannel& m_channel;
  CShareChoice m_buildChoice;
  CShareChoice m_invertChoice;
  CShareChoice m_evaluateChoice;
  std::chrono::milliseconds m_timeout;
  std::uint64_t m_sequence = 0;
  bool m_dataShared = false;
  std::uint64_t m_dataFingerprint = 0;
  std::vector<bool> m_awaited;    // per rank: its answer to the last command is due
  std::vector<bool> m_abandoned;  // per rank: its answer is due but no longer wanted
  std::vector<Clock::time_point> m_lastSign;
  std::vector<int> m_servers;  // every rank but 0, for the small commands
  std::vector<int> m_relays;   // the servers rank 0 sends its large commands to
  bool m_lastByTree = false;   // the last command went along the tree
  int m_lost = 0;
  std::uint64_t m_bytesMoved = 0;
  // The last evaluation's outputs, of the data set and network they were computed for.
  std::vector<double> m_outputs;
  std::uint64_t m_outputsData = 0;
  std::vector<double> m_outputsNetwork;  // empty while none are kept
  // Rank 0's own share of a build, in its smaller vector.
  COwnedArray m_ownGradient, m_ownHessian, m_ownInverse;
};

}  // namespace quorvane
