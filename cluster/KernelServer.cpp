#include "cluster/KernelServer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "cluster/CommandInbox.h"
#include "cluster/KernelCommands.h"
#include "cluster/PollPause.h"
#include "cluster/ShareWorker.h"
#include "engine/kernels/Cancellation.h"
#include "engine/kernels/Evaluation.h"
#include "engine/kernels/LUInverse.h"
#include "engine/kernels/QuasiHessian.h"

namespace quorvane {

namespace {

constexpr std::chrono::milliseconds kHeartbeat{250};
constexpr std::chrono::microseconds kIdlePoll{500};
// How often a server at work looks for rank 0's cancel and signs of life.
constexpr std::chrono::microseconds kWorkingPoll{1000};

// What a server holds between commands.
struct CServerState {
  std::uint32_t patterns = 0;
  std::uint32_t inputs = 0;
  std::vector<double> x;
  std::vector<double> targets;
  bool dataMissing = true;  // none came, or the last one could not be held or was not whole

  CDataView Data() const { return {patterns, inputs, x, targets}; }
};

// Rank 0's signs of life: its commands and heartbeats. Silent for the timeout, it is taken for
// dead (killed, stopped, or cut off), and the server ends rather than wait for ever.
class CRankZeroWatch {
 public:
  using Clock = std::chrono::steady_clock;
  CRankZeroWatch() : m_timeout(PeerTimeout()), m_last(Clock::now()) {}
  void Sign() { m_last = Clock::now(); }
  // Takes rank 0's heartbeats; true while it has not been silent for the timeout.
  bool Alive(CMpiChannel& channel) {
    if (channel.TakeHeartbeats(0)) Sign();
    return Clock::now() - m_last <= m_timeout;
  }

 private:
  std::chrono::milliseconds m_timeout;
  Clock::time_point m_last;
};

// A command's work: fills the reply's values, or returns why it has none.
using CWork = std::function<KernelReply(CWireWriter& values, CCancelFlag cancel)>;

// The counts of a new data set: its arrays are made for the pieces that follow.
void StartDataSet(CWireReader& reader, CServerState& state) {
  state = CServerState{};
  try {
    if (reader.Get(state.patterns) && reader.Get(state.inputs)) {
      state.x.reserve(std::size_t{state.patterns} * state.inputs);
      state.targets.reserve(state.patterns);
      state.dataMissing = false;
    }
  } catch (const std::bad_alloc&) {
    state = CServerState{};
  } catch (const std::length_error&) {
    state = CServerState{};
  }
}

// A piece of the inputs, then of the targets; a set that could not be held takes none.
void TakeDataPiece(CWireReader& reader, CServerState& state) {
  std::vector<double> values;
  if (state.dataMissing || !reader.GetArray(values)) return;
  const std::size_t inputs = std::size_t{state.patterns} * state.inputs;
  std::vector<double>& to = state.x.size() < inputs ? state.x : state.targets;
  const std::size_t room = (&to == &state.x ? inputs : state.patterns) - to.size();
  if (values.size() > room) {
    state = CServerState{};
    return;
  }
  to.insert(to.end(), values.begin(), values.end());  // within the reserved capacity
}

bool DataHeld(const CServerState& state) {
  return !state.dataMissing && state.x.size() == std::size_t{state.patterns} * state.inputs &&
         state.targets.size() == state.patterns;
}

KernelReply BuildShare(CWireReader& reader, const CServerState& state, int rank, int ranks,
                       CWireWriter& values, CCancelFlag cancel) {
  if (!DataHeld(state)) return KernelReply::OutOfMemory;
  std::uint8_t withInWeights = 0;
  CBuildInputs in;
  CNetworkCopy network;
  std::vector<double> errors;
  if (!reader.Get(withInWeights) || !reader.Get(in.params) || !GetNetwork(reader, network) ||
      network.inputs != state.inputs || !reader.GetArray(errors) || errors.size() != state.patterns)
    return KernelReply::Failed;
  in.data = state.Data();
  in.network = network.View();
  in.cancel = cancel;
  const std::vector<CQuasiHessianPiece> pieces =
      PiecesOfRank({in.params, network.units, network.inputs, withInWeights != 0}, rank, ranks);
  // With few pieces some ranks have none: nothing to form.
  if (pieces.empty()) {
    values.PutArray(std::span<const double>());
    return KernelReply::Done;
  }
  const CCompactBuild build = CompactBuildOf(pieces, in.params);
  COwnedArray gradient, hessian, inverse;
  if (!BuildCompactPieces(in, withInWeights != 0, build, errors.data(),
                          {gradient, hessian, inverse}))
    return KernelReply::OutOfMemory;
  const std::vector<double> built =
      PieceValues(build.pieces, build.params, hessian.Data(), gradient.Data());
  values.PutArray(std::span<const double>(built));
  return KernelReply::Done;
}

KernelReply EvaluateShare(CWireReader& reader, const CServerState& state, int rank, int ranks,
                          CWireWriter& values) {
  if (!DataHeld(state)) return KernelReply::OutOfMemory;
  CNetworkCopy network;
  if (!GetNetwork(reader, network) || network.inputs != state.inputs) return KernelReply::Failed;
  const std::vector<std::size_t> bounds = PatternBounds(state.patterns, ranks);
  const std::size_t first = bounds[rank], count = bounds[rank + 1] - first;
  const std::size_t N = state.inputs;
  const CDataView share{static_cast<std::uint32_t>(count), state.inputs,
                        std::span<const double>(state.x).subspan(first * N, count * N),
                        std::span<const double>(state.targets).subspan(first, count)};
  std::vector<double> outputs(count);
  ComputeOutputs(share, network.View(), outputs);
  values.PutArray(std::span<const double>(outputs));
  return KernelReply::Done;
}

KernelReply InvertShare(CWireReader& reader, int rank, int ranks, CWireWriter& values,
                        CCancelFlag cancel) {
  std::vector<std::size_t> perm;
  std::vector<double> factors;
  if (!reader.GetArray(perm) || !reader.GetArray(factors) ||
      factors.size() != perm.size() * perm.size())
    return KernelReply::Failed;
  const std::size_t n = perm.size();
  for (const std::size_t p : perm)
    if (p >= n) return KernelReply::Failed;
  const std::vector<std::size_t> bounds = InverseColumnBounds(n, ranks);
  const std::size_t first = bounds[rank], width = bounds[rank + 1] - first;
  std::vector<double> inverse(n * n);
  if (!LUInverseColumns(factors.data(), n, perm.data(), first, first + width, inverse.data(),
                        cancel))
    return KernelReply::OutOfMemory;
  // Only the share's columns travel, row by row.
  std::vector<double> columns(n * width);
  for (std::size_t i = 0; i < n; ++i)
    std::copy_n(inverse.data() + i * n + first, width, columns.data() + i * width);
  values.PutArray(std::span<const double>(columns));
  return KernelReply::Done;
}

// Passes the command on and waits until it has left, sending heartbeats meanwhile: a large one
// may take a while on a slow link. False when rank 0 fell silent meanwhile.
bool PassOn(CMpiChannel& channel, CRankZeroWatch& watch, const std::vector<int>& relays,
            const CBytes& command) {
  auto next = std::chrono::steady_clock::now() + kHeartbeat;
  // One relay after the other, as rank 0 sends, each passing it on while the next gets it.
  for (const int relay : relays) {
    channel.Post(relay, MpiTag::Command, command);
    const CPollPause pause(kIdlePoll);
    while (!channel.Sent(relay)) {
      if (std::chrono::steady_clock::now() >= next) {
        channel.Post(0, MpiTag::Heartbeat, {});
        next += kHeartbeat;
      }
      if (!watch.Alive(channel)) return false;
      pause();
    }
  }
  return true;
}

// Runs the work on the worker's thread and answers rank 0, sending heartbeats meanwhile and
// setting the work's cancel flag when rank 0 cancels this command. False, without an answer,
// when rank 0 fell silent meanwhile.
bool Answer(CMpiChannel& channel, CRankZeroWatch& watch, CShareWorker& worker, CCommandInbox& inbox,
            std::uint64_t sequence, const CWork& work) {
  std::atomic<std::uint8_t> cancel{0};
  KernelReply status = KernelReply::Failed;
  CWireWriter values;
  worker.Start([&] {
    try {
      status = work(values, &cancel);
    } catch (const CTrainingCancelled&) {
      status = KernelReply::Cancelled;
    } catch (const std::bad_alloc&) {
      status = KernelReply::OutOfMemory;
    } catch (...) {
      status = KernelReply::Failed;
    }
  });
  auto next = std::chrono::steady_clock::now();
  bool alive = true;
  while (!worker.WaitDone(kWorkingPoll)) {
    if (std::chrono::steady_clock::now() >= next) {
      channel.Post(0, MpiTag::Heartbeat, {});
      next += kHeartbeat;
    }
    channel.Sent();
    if (std::optional<CInboxCommand> message = inbox.TryNext()) {
      CWireReader reader(message->message);
      KernelCommand kind{};
      std::uint64_t number = 0;
      watch.Sign();
      if (reader.Get(kind) && reader.Get(number) && kind == KernelCommand::Cancel &&
          number == sequence)
        cancel = 1;
    }
    if (alive && !watch.Alive(channel)) {
      alive = false;
      cancel = 1;
    }
  }
  if (!alive) return false;
  CWireWriter reply;
  reply.Put(sequence);
  reply.Put(status);
  CBytes bytes = std::move(reply.Bytes());
  if (status == KernelReply::Done)
    bytes.insert(bytes.end(), values.Bytes().begin(), values.Bytes().end());
  channel.Post(0, MpiTag::Reply, std::move(bytes));
  channel.Sent();
  return true;
}

int RankZeroLost(int rank) {
  std::cerr << "Error: Process 0 of the MPI run died or stopped answering; process " +
                   std::to_string(rank) + " ends without it.\n"
            << std::flush;
  return kRankZeroLost;
}

}  // namespace

int ServeKernels(CMpiChannel& channel) {
  CServerState state;
  CRankZeroWatch watch;
  CShareWorker worker;
  CPollPause pause(kIdlePoll);
  const int rank = channel.Rank(), ranks = channel.Size();
  const std::vector<int> relays = CommandRelays(rank, ranks);
  CCommandInbox inbox(channel, rank);
  try {
    for (;;) {
      std::optional<CInboxCommand> message = inbox.TryNext();
      channel.Sent();
      if (!message) {
        if (!watch.Alive(channel)) return RankZeroLost(rank);
        pause();
        continue;
      }
      watch.Sign();
      // The ranks further along the tree start on it before this one does.
      if (message->alongTree && !PassOn(channel, watch, relays, message->message))
        return RankZeroLost(rank);
      CWireReader reader(message->message);
      KernelCommand kind{};
      std::uint64_t sequence = 0;
      if (!reader.Get(kind) || !reader.Get(sequence)) return 1;
      switch (kind) {
        case KernelCommand::DataSet:
          StartDataSet(reader, state);
          break;
        case KernelCommand::DataPiece:
          TakeDataPiece(reader, state);
          break;
        case KernelCommand::BuildQuasiHessian:
          if (!Answer(channel, watch, worker, inbox, sequence,
                      [&](CWireWriter& values, CCancelFlag cancel) {
                        return BuildShare(reader, state, rank, ranks, values, cancel);
                      }))
            return RankZeroLost(rank);
          break;
        case KernelCommand::Evaluate:
          if (!Answer(channel, watch, worker, inbox, sequence,
                      [&](CWireWriter& values, CCancelFlag) {
                        return EvaluateShare(reader, state, rank, ranks, values);
                      }))
            return RankZeroLost(rank);
          break;
        case KernelCommand::Invert:
          if (!Answer(channel, watch, worker, inbox, sequence,
                      [&](CWireWriter& values, CCancelFlag cancel) {
                        return InvertShare(reader, rank, ranks, values, cancel);
                      }))
            return RankZeroLost(rank);
          break;
        case KernelCommand::Cancel:
          break;  // for a command already answered
        case KernelCommand::Quit:
          while (!channel.Sent()) std::this_thread::sleep_for(kIdlePoll);
          return 0;
      }
      pause.Restart();
    }
  } catch (const CPeerError&) {
    return 1;
  } catch (const std::bad_alloc&) {
    // Not even a command fits: rank 0 sees this rank end.
    return 1;
  }
}

}  // namespace quorvane
