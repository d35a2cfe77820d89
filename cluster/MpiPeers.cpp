/*
 * Splits evaluations, quasi-Hessian builds and matrix inverses between rank 0 and the servers, or
 * runs them on rank 0 alone when the share choice says so. A shared call broadcasts a numbered
 * command, computes rank 0's own part meanwhile, then collects the answers and copies each into
 * its place in the result. The measured times go back to the choice for later calls. If rank 0
 * stops early, the answers still due are marked abandoned, and the next broadcast first takes and
 * discards them. The outputs of the last evaluation are kept, so a build of the same network need
 * not evaluate again.
 */
#include "cluster/MpiPeers.h"

#include <algorithm>
#include <cstring>

#include "cluster/PollPause.h"
#include "engine/kernels/Evaluation.h"
#include "engine/kernels/LUInverse.h"
#include "engine/kernels/QuasiHessian.h"
#include "engine/training/TrainingStep.h"

namespace quorvane {

namespace {

// How long a wait loop sleeps between its looks once it has looked without pause for a while:
// short beside any kernel worth sharing.
constexpr std::chrono::microseconds kPoll{200};

std::span<const double> Values(const std::vector<double>& v) { return {v.data(), v.size()}; }

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Work of an evaluation per pattern and unit: its distances and an exponential.
double UnitWork(const CDataView& data) { return double(data.inputs) + 20; }

// The counts seed the hash, so equal values cut into another shape start from another seed: 2
// patterns of 3 inputs give 0x200000003, 3 patterns of 2 inputs give 0x300000002.
std::uint64_t DataFingerprint(const CDataView& data) {
  return Fingerprint(data.x,
                     Fingerprint(data.targets, (std::uint64_t{data.patterns} << 32) | data.inputs));
}

// The network's counts and arrays in one list, to tell it from any other bit for bit.
std::vector<double> NetworkKey(const CNetworkView& network) {
  // The counts lead the list because the arrays follow without separators; without them, two
  // networks of different shape could yield the same run of values.
  std::vector<double> key = {double(network.units), double(network.inputs)};
  for (const std::span<const double> values :
       {network.inWeights, network.outWeights, network.widths, network.centers})
    key.insert(key.end(), values.begin(), values.end());
  return key;
}

// Compares bytes, not numbers: 0.0 and -0.0 count as different, and a NaN equals another with the
// same bits.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The first `patterns` patterns of the data set.
CDataView FirstPatterns(const CDataView& data, std::size_t patterns) {
  return {static_cast<std::uint32_t>(patterns), data.inputs, data.x.first(patterns * data.inputs),
          data.targets.first(patterns)};
}

}  // namespace

// The per-rank vectors are indexed by rank directly, so entry 0 exists but stands for no server.
CMpiPeers::CMpiPeers(CMpiChannel& channel)
    : m_channel(channel),
      m_buildChoice(ShareEveryCall()),
      m_invertChoice(ShareEveryCall()),
      m_evaluateChoice(ShareEveryCall()),
      m_timeout(PeerTimeout()),
      m_awaited(channel.Size(), false),
      m_abandoned(channel.Size(), false),
      m_lastSign(channel.Size()),
      m_relays(CommandRelays(0, channel.Size())) {
  for (int rank = 1; rank < channel.Size(); ++rank) m_servers.push_back(rank);
}

// Rank 0 is not a server, so 0 in m_lost can mean that none is lost. The rank is stored before the
// throw, which makes later broadcasts fail at once in ThrowIfLost.
void CMpiPeers::Lost(int rank) {
  m_lost = rank;
  CFailureDetail detail;
  detail.peer = static_cast<std::uint32_t>(rank);
  throw CTrainingFailure(RunFailure::PeerLost, detail);
}

void CMpiPeers::ThrowIfLost() const {
  if (!m_lost) return;
  CFailureDetail detail;
  detail.peer = static_cast<std::uint32_t>(m_lost);
  throw CTrainingFailure(RunFailure::PeerLost, detail);
}

// The wait loops set m_lastSign afresh when they begin, since rank 0 takes no heartbeats while it
// computes and an old time would make a live server look silent.
bool CMpiPeers::Silent(int rank, Clock::time_point now) const {
  return now - m_lastSign[rank] > m_timeout;
}

void CMpiPeers::Broadcast(KernelCommand kind, const CBytes& body, bool answered,
                          CCancelFlag cancel) {
  // Answers to an abandoned command have to be out of the way first, or Collect would meet them
  // before the answers to this one. This also throws if a server is already lost.
  TakeAbandoned();
  CWireWriter header;
  header.Put(kind);
  header.Put(++m_sequence);
  CBytes command = header.Bytes();
  command.insert(command.end(), body.begin(), body.end());
  const Clock::time_point start = Clock::now();
  try {
    for (int rank = 1; rank < m_channel.Size(); ++rank) {
      m_lastSign[rank] = start;
      m_awaited[rank] = answered;
    }
    // A large command goes along the tree, to one relay after the other, so that each has all
    // of the link in turn and passes it on while rank 0 sends to the next; a small one to every
    // server at once, as passing it on would only add a link's delay.
    const bool alongTree = command.size() > kTreeCommandBytes;
    const std::vector<int>& to = alongTree ? m_relays : m_servers;
    for (std::size_t first = 0; first < to.size();) {
      // Along the tree each round covers one relay, so three relays take three rounds, each
      // waiting for its send to end; otherwise a single round covers all servers.
      const std::size_t end = alongTree ? first + 1 : to.size();
      for (std::size_t i = first; i < end; ++i) {
        m_channel.Post(to[i], MpiTag::Command, command);
        m_bytesMoved += command.size();
        m_lastSign[to[i]] = Clock::now();
      }
      // A server takes a command at once, so a send that does not end means a lost server.
      const CPollPause pause(kPoll);
      while (!m_channel.Sent()) {
        const Clock::time_point now = Clock::now();
        for (std::size_t i = first; i < end; ++i)
          if (!m_channel.Sent(to[i]) && Silent(to[i], now)) Lost(to[i]);
        // The servers that took the command answer it; the others never will.
        AbandonIfCancelled(cancel);
        pause();
      }
      first = end;
    }
  } catch (const CPeerError& e) {
    // An error reported by MPI ends in the same failure as a server's silence, so callers handle
    // one kind only.
    Lost(e.Rank());
  }
}

// The result is indexed by rank; entry 0 stays empty, as rank 0 writes its own share itself.
std::vector<std::vector<double>> CMpiPeers::Collect(CCancelFlag cancel) {
  std::vector<std::vector<double>> shares(m_channel.Size());
  std::vector<KernelReply> status(m_channel.Size(), KernelReply::Done);
  try {
    const Clock::time_point start = Clock::now();
    for (int rank = 1; rank < m_channel.Size(); ++rank) m_lastSign[rank] = start;
    const CPollPause pause(kPoll);
    while (std::find(m_awaited.begin(), m_awaited.end(), true) != m_awaited.end()) {
      const Clock::time_point now = Clock::now();
      for (int rank = 1; rank < m_channel.Size(); ++rank) {
        if (!m_awaited[rank]) continue;
        // The answer is looked for before heartbeats and before the silence test, so a server
        // whose answer has arrived is not declared lost for lack of heartbeats.
        if (std::optional<CBytes> reply = m_channel.TryReceive(rank, MpiTag::Reply)) {
          m_bytesMoved += reply->size();
          CWireReader reader(*reply);
          std::uint64_t sequence = 0;
          if (!reader.Get(sequence) || !reader.Get(status[rank])) Lost(rank);
          if (sequence != m_sequence) continue;  // cannot come: answers are taken in order
          if (status[rank] == KernelReply::Done && !reader.GetArray(shares[rank])) Lost(rank);
          m_awaited[rank] = false;
        } else if (m_channel.TakeHeartbeats(rank)) {
          m_lastSign[rank] = now;
        } else if (Silent(rank, now)) {
          Lost(rank);
        }
      }
      // The result is not needed; the call lets finished sends release their buffers while rank 0
      // waits.
      m_channel.Sent();
      AbandonIfCancelled(cancel);
      pause();
    }
  } catch (const CPeerError& e) {
    Lost(e.Rank());
  }
  // Statuses are judged only once all answers are in. A failure thrown here therefore leaves no
  // answer due that a later call could mistake for its own.
  for (int rank = 1; rank < m_channel.Size(); ++rank) {
    CFailureDetail detail;
    detail.peer = static_cast<std::uint32_t>(rank);
    if (status[rank] == KernelReply::OutOfMemory)
      throw CTrainingFailure(RunFailure::PeerOutOfMemory, detail);
    if (status[rank] != KernelReply::Done) Lost(rank);
  }
  return shares;
}

// A null flag means the call cannot be cancelled.
void CMpiPeers::AbandonIfCancelled(CCancelFlag cancel) {
  if (!cancel || !cancel->load(std::memory_order_relaxed)) return;
  Abandon();
  throw CTrainingCancelled();
}

// The cancel carries the number of the command it ends, so m_sequence is not advanced. Nothing
// waits here: the ranks move from awaited to abandoned, and TakeAbandoned picks up their answers
// later.
void CMpiPeers::Abandon() {
  CWireWriter cancel;
  cancel.Put(KernelCommand::Cancel);
  cancel.Put(m_sequence);
  for (int rank = 1; rank < m_channel.Size(); ++rank) {
    if (!m_awaited[rank]) continue;
    m_abandoned[rank] = true;
    m_awaited[rank] = false;
    try {
      m_channel.Post(rank, MpiTag::Command, cancel.Bytes());
    } catch (const CPeerError&) {
      // Recorded rather than thrown, because callers run this while handling another exception
      // that they mean to rethrow. The next TakeAbandoned reports the loss through ThrowIfLost.
      m_lost = rank;
    }
  }
}

void CMpiPeers::TakeAbandoned() {
  ThrowIfLost();
  try {
    const Clock::time_point start = Clock::now();
    for (int rank = 1; rank < m_channel.Size(); ++rank) m_lastSign[rank] = start;
    const CPollPause pause(kPoll);
    while (std::find(m_abandoned.begin(), m_abandoned.end(), true) != m_abandoned.end()) {
      const Clock::time_point now = Clock::now();
      for (int rank = 1; rank < m_channel.Size(); ++rank) {
        if (!m_abandoned[rank]) continue;
        // One answer is due from each abandoned rank; it is dropped unread, whatever its status.
        if (m_channel.TryReceive(rank, MpiTag::Reply))
          m_abandoned[rank] = false;
        else if (m_channel.TakeHeartbeats(rank))
          m_lastSign[rank] = now;
        else if (Silent(rank, now))
          Lost(rank);
      }
      m_channel.Sent();
      pause();
    }
  } catch (const CPeerError& e) {
    Lost(e.Rank());
  }
}

void CMpiPeers::ShareDataSet(const CDataView& data, std::uint64_t fingerprint, CCancelFlag cancel) {
  if (m_dataShared && fingerprint == m_dataFingerprint) return;
  CWireWriter counts;
  counts.Put(data.patterns);
  counts.Put(data.inputs);
  // Stays false until the last piece is sent. If a cancel or a failure interrupts the sending, the
  // next shared call starts again from the counts instead of relying on a partial data set.
  m_dataShared = false;
  Broadcast(KernelCommand::DataSet, counts.Bytes(), false, cancel);
  // The inputs, then the targets, in pieces of a bounded size.
  for (const std::span<const double> values : {data.x, data.targets}) {
    for (std::size_t at = 0; at < values.size(); at += kDataPieceValues) {
      CWireWriter piece;
      piece.PutArray(values.subspan(at, std::min(kDataPieceValues, values.size() - at)));
      Broadcast(KernelCommand::DataPiece, piece.Bytes(), false, cancel);
    }
  }
  m_dataShared = true;
  m_dataFingerprint = fingerprint;
}

void CMpiPeers::Outputs(const CDataView& data, const CNetworkView& network,
                        std::span<double> outputs, CCancelFlag cancel) {
  Evaluate(data, DataFingerprint(data), network, outputs, cancel);
}

void CMpiPeers::Evaluate(const CDataView& data, std::uint64_t fingerprint,
                         const CNetworkView& network, std::span<double> outputs,
                         CCancelFlag cancel) {
  // Rank r evaluates the patterns from bounds[r] up to, not including, bounds[r + 1]. Were the
  // bounds 0, 4, 7, 10, rank 1 would return 3 outputs, copied to positions 4 to 6.
  const std::vector<std::size_t> bounds = PatternBounds(data.patterns, m_channel.Size());
  const double work = double(data.patterns) * network.units * UnitWork(data);
  const double ownWork = double(bounds[1]) * network.units * UnitWork(data);
  const Clock::time_point start = Clock::now();
  if (!m_evaluateChoice.Share(work, ownWork)) {
    // The plain evaluation, which keeps its activations for a build kept here too.
    ComputeOutputsAndError(data, network, outputs);
    m_evaluateChoice.Kept(work, Seconds(Clock::now() - start));
  } else {
    ShareDataSet(data, fingerprint, cancel);
    // The shared time is taken from here, so that sending the data set, which later calls with the
    // same data skip, does not count against sharing.
    const Clock::time_point shared = Clock::now();
    CWireWriter body;
    PutNetwork(body, network);
    Broadcast(KernelCommand::Evaluate, body.Bytes(), true, cancel);
    const Clock::time_point ownStart = Clock::now();
    try {
      ComputeOutputs(FirstPatterns(data, bounds[1]), network, outputs.first(bounds[1]));
    } catch (...) {
      // The servers are already at work and owe answers; abandoning them keeps those answers from
      // reaching the next command.
      Abandon();
      throw;
    }
    const double ownSeconds = Seconds(Clock::now() - ownStart);
    const std::vector<std::vector<double>> shares = Collect(cancel);
    for (int rank = 1; rank < m_channel.Size(); ++rank) {
      if (shares[rank].size() != bounds[rank + 1] - bounds[rank]) Lost(rank);
      std::copy(shares[rank].begin(), shares[rank].end(), outputs.begin() + bounds[rank]);
    }
    m_evaluateChoice.Shared(ownWork, ownSeconds, Seconds(Clock::now() - shared));
  }
  // Kept for the build of this network, which needs its errors.
  m_outputsNetwork.clear();
  // OutputsOf passes m_outputs itself as the destination; assigning a vector from its own range is
  // not allowed, and the values are already there.
  if (outputs.data() != m_outputs.data()) m_outputs.assign(outputs.begin(), outputs.end());
  m_outputsData = fingerprint;
  m_outputsNetwork = NetworkKey(network);
}

std::span<const double> CMpiPeers::OutputsOf(const CDataView& data, std::uint64_t fingerprint,
                                             const CNetworkView& network, CCancelFlag cancel) {
  if (m_outputsNetwork.empty() || m_outputsData != fingerprint ||
      m_outputs.size() != data.patterns || !SameBits(m_outputsNetwork, NetworkKey(network))) {
    // The evaluation writes straight into m_outputs. Clearing the key first means that an
    // exception halfway leaves no key vouching for half-written values.
    m_outputsNetwork.clear();
    m_outputs.resize(data.patterns);
    Evaluate(data, fingerprint, network, m_outputs, cancel);
  }
  return m_outputs;
}

bool CMpiPeers::BuildHere(const CBuildInputs& in, bool withInWeights,
                          std::span<const CQuasiHessianPiece> all, double work,
                          CWorkArrays arrays) {
  // Only a finished build reports its time to the choice; a failed one returns before Kept.
  const Clock::time_point start = Clock::now();
  if (!BuildQuasiHessianPieces(in, withInWeights, all, arrays)) return false;
  MirrorQuasiHessian(in.params, arrays.hessian.Data());
  m_buildChoice.Kept(work, Seconds(Clock::now() - start));
  return true;
}

bool CMpiPeers::BuildQuasiHessian(const CBuildInputs& in, bool withInWeights, CWorkArrays work) {
  const std::size_t M = in.params;
  const CBuildShape shape{M, in.network.units, in.network.inputs, withInWeights};
  const std::vector<CQuasiHessianPiece> own = PiecesOfRank(shape, 0, m_channel.Size());
  const CCompactBuild ownBuild = CompactBuildOf(own, M);
  const double patterns = in.data.patterns;
  // A rank may get no pieces at all; rank 0 then has no work of its own and only sends, collects
  // and places values.
  const double ownWork = own.empty() ? 0.0 : patterns * PiecesWork(shape, own);
  const std::vector<CQuasiHessianPiece> all = QuasiHessianPieces(M, true);
  const double wholeWork = patterns * PiecesWork(shape, all);
  if (!m_buildChoice.Share(wholeWork, ownWork))
    return BuildHere(in, withInWeights, all, wholeWork, work);
  // The outputs come before the build command because obtaining them may itself broadcast an
  // evaluation and collect its answers.
  const std::uint64_t fingerprint = DataFingerprint(in.data);
  // The gradient's ranks weigh each row by its pattern's error, which needs every unit.
  const std::span<const double> outputs = OutputsOf(in.data, fingerprint, in.network, in.cancel);
  std::vector<double> errors(in.data.patterns);
  for (std::size_t p = 0; p < errors.size(); ++p) errors[p] = in.data.targets[p] - outputs[p];
  // Returns at once if the evaluation above was shared and sent the data; it is needed when the
  // outputs were kept or computed on rank 0 alone.
  ShareDataSet(in.data, fingerprint, in.cancel);
  // Sized before the broadcast, so running out of memory here returns false with no server at work
  // and no answer due.
  if (!SizeQuasiHessianArrays(M, work)) return false;
  const Clock::time_point start = Clock::now();
  CWireWriter body;
  body.Put<std::uint8_t>(withInWeights);
  body.Put(in.params);
  PutNetwork(body, in.network);
  body.PutArray(std::span<const double>(errors));
  Broadcast(KernelCommand::BuildQuasiHessian, body.Bytes(), true, in.cancel);
  // Rank 0 builds its own pieces while the others build theirs.
  const Clock::time_point ownStart = Clock::now();
  if (!own.empty()) {
    bool built = false;
    try {
      built = BuildCompactPieces(in, withInWeights, ownBuild, errors.data(),
                                 {m_ownGradient, m_ownHessian, m_ownInverse});
    } catch (...) {
      Abandon();
      throw;
    }
    if (!built) {
      Abandon();
      return false;
    }
    // Rank 0's pieces are built in the smaller numbering of ownBuild, then read out and written to
    // their places in the full arrays, just as the servers' answers are below.
    PutPieceValues(
        PieceValues(ownBuild.pieces, ownBuild.params, m_ownHessian.Data(), m_ownGradient.Data()),
        own, M, work.hessian.Data(), work.gradient.Data());
  }
  const double ownSeconds = Seconds(Clock::now() - ownStart);
  const std::vector<std::vector<double>> shares = Collect(in.cancel);
  for (int rank = 1; rank < m_channel.Size(); ++rank) {
    // Answers hold values without positions: both steps rely on PiecesOfRank giving the same
    // pieces for a rank each time. A share that does not fit them counts as a lost server.
    if (!PutPieceValues(Values(shares[rank]), PiecesOfRank(shape, rank, m_channel.Size()), M,
                        work.hessian.Data(), work.gradient.Data()))
      Lost(rank);
  }
  // Has to wait until the shares of all ranks are in place, as it works on the assembled matrix.
  MirrorQuasiHessian(M, work.hessian.Data());
  m_buildChoice.Shared(ownWork, ownSeconds, Seconds(Clock::now() - start));
  return true;
}

bool CMpiPeers::InvertHere(const double* a, std::size_t n, const std::size_t* perm, double* inv,
                           CCancelFlag cancel) {
  const Clock::time_point start = Clock::now();
  // The column range 0 to n makes this the whole inverse, through the same kernel that computes
  // rank 0's part of a shared one.
  if (!LUInverseColumns(a, n, perm, 0, n, inv, cancel)) return false;
  m_invertChoice.Kept(double(n) * n * n, Seconds(Clock::now() - start));
  return true;
}

bool CMpiPeers::Invert(const double* a, std::size_t n, const std::size_t* perm, double* inv,
                       CCancelFlag cancel) {
  const std::vector<std::size_t> bounds = InverseColumnBounds(n, m_channel.Size());
  // Each column's solve is about n * n multiply-adds.
  const double ownWork = double(n) * n * double(bounds[1] - bounds[0]);
  if (!m_invertChoice.Share(double(n) * n * n, ownWork)) return InvertHere(a, n, perm, inv, cancel);
  const Clock::time_point start = Clock::now();
  CWireWriter body;
  body.PutArray(std::span<const std::size_t>(perm, n));
  body.PutArray(std::span<const double>(a, n * n));
  Broadcast(KernelCommand::Invert, body.Bytes(), true, cancel);
  bool solved = false;
  const Clock::time_point ownStart = Clock::now();
  try {
    solved = LUInverseColumns(a, n, perm, bounds[0], bounds[1], inv, cancel);
  } catch (...) {
    Abandon();
    throw;
  }
  if (!solved) {
    // A false result, like an exception, leaves answers due, so the servers are told to stop
    // before the caller hears of it.
    Abandon();
    return false;
  }
  const double ownSeconds = Seconds(Clock::now() - ownStart);
  const std::vector<std::vector<double>> shares = Collect(cancel);
  for (int rank = 1; rank < m_channel.Size(); ++rank) {
    const std::size_t first = bounds[rank], width = bounds[rank + 1] - first;
    if (shares[rank].size() != n * width) Lost(rank);
    // A share holds n rows of `width` values, while inv has rows of n. With n = 4, first = 2 and
    // width = 2, row 1 of the share goes to inv[6] and inv[7].
    for (std::size_t i = 0; i < n; ++i)
      std::copy_n(shares[rank].data() + i * width, width, inv + i * n + first);
  }
  m_invertChoice.Shared(ownWork, ownSeconds, Seconds(Clock::now() - start));
  return true;
}

bool CMpiPeers::Close(std::chrono::milliseconds patience) {
  if (m_lost) return false;
  // Can only shorten the timeout, and does so before TakeAbandoned, so that the wait for old
  // answers keeps to the shorter limit too.
  m_timeout = std::min(m_timeout, patience);
  try {
    TakeAbandoned();
    CWireWriter quit;
    quit.Put(KernelCommand::Quit);
    quit.Put(++m_sequence);
    for (int rank = 1; rank < m_channel.Size(); ++rank) {
      m_channel.Post(rank, MpiTag::Command, quit.Bytes());
      m_lastSign[rank] = Clock::now();
    }
    const CPollPause pause(kPoll);
    while (!m_channel.Sent()) {
      const Clock::time_point now = Clock::now();
      // Heartbeats are not taken in this loop, so the limit runs from the moment the quit was
      // posted, whatever signs of life a server gives.
      for (int rank = 1; rank < m_channel.Size(); ++rank)
        if (!m_channel.Sent(rank) && Silent(rank, now)) return false;
      pause();
    }
  } catch (const CPeerError&) {
    return false;
  } catch (const CTrainingFailure&) {
    // TakeAbandoned reports a lost server this way; here it becomes a plain false, on which
    // RunMpiProcess aborts the job instead of finalizing MPI.
    return false;
  }
  return true;
}

}  // namespace quorvane
