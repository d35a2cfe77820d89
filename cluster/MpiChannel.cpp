/*
 * Carries byte strings of any length between ranks with non-blocking MPI calls. Sending puts an
 * 8-byte length in front, cuts the result into pieces and keeps the buffer in m_pending until a
 * test finds its requests done. Receiving resumes over repeated calls: a half-received message
 * stays in m_incoming under its source and tag, first with one piece, then with the rest once the
 * length is known. A caller has to keep calling Sent and TryReceive, as only these test the
 * requests.
 */
#include "cluster/MpiChannel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quorvane {

namespace {

// Bytes of one piece: far below INT_MAX, so a count never overflows.
constexpr std::size_t kPiece = std::size_t{1} << 30;

// Pieces of a message of `size` bytes whose first piece starts with the 8-byte total.
std::size_t Pieces(std::size_t size) {
  // Rounds up: with the 8 length bytes, an empty message and one of 2^30 - 8 bytes take one piece,
  // one of 2^30 - 7 bytes takes two.
  return (size + sizeof(std::uint64_t) + kPiece - 1) / kPiece;
}

}  // namespace

CMpiChannel::CMpiChannel() {
  MPI_Comm_rank(MPI_COMM_WORLD, &m_rank);
  MPI_Comm_size(MPI_COMM_WORLD, &m_size);
}

void CMpiChannel::Check(int result, int rank) const {
  if (result != MPI_SUCCESS) throw CPeerError(rank);
}

void CMpiChannel::Post(int destination, MpiTag tag, CBytes message) {
  const std::lock_guard<std::recursive_mutex> hold(m_lock);
  // The total length goes first, so that the receiver knows how many pieces follow.
  const std::uint64_t total = message.size();
  const auto* length = reinterpret_cast<const unsigned char*>(&total);
  message.insert(message.begin(), length, length + sizeof total);
  m_pending.push_back({destination, std::move(message), {}});
  // MPI reads from this buffer until the requests are done, so the length is inserted before the
  // first send and the bytes are not changed after it.
  CPending& pending = m_pending.back();
  const std::size_t size = pending.message.size();
  for (std::size_t at = 0; at < size; at += kPiece) {
    MPI_Request request;
    const int count = static_cast<int>(std::min(kPiece, size - at));
    Check(MPI_Isend(pending.message.data() + at, count, MPI_BYTE, destination,
                    static_cast<int>(tag), MPI_COMM_WORLD, &request),
          destination);
    pending.requests.push_back(request);
  }
}

bool CMpiChannel::Sent(int destination) {
  const std::lock_guard<std::recursive_mutex> hold(m_lock);
  bool all = true;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    int done = 0;
    Check(MPI_Testall(static_cast<int>(it->requests.size()), it->requests.data(), &done,
                      MPI_STATUSES_IGNORE),
          it->destination);
    // Finished messages are dropped whichever destination was asked about; the result depends only
    // on those left.
    if (done) {
      it = m_pending.erase(it);
      continue;
    }
    if (destination < 0 || it->destination == destination) all = false;
    ++it;
  }
  return all;
}

std::optional<CBytes> CMpiChannel::TryReceive(int source, MpiTag tag) {
  const std::lock_guard<std::recursive_mutex> hold(m_lock);
  const std::pair<int, int> key{source, static_cast<int>(tag)};
  auto incoming = m_incoming.find(key);
  if (incoming == m_incoming.end()) {
    // The probe matches the message, so the receive takes that one and no other.
    int arrived = 0;
    MPI_Message matched;
    MPI_Status status;
    Check(MPI_Improbe(source, key.second, MPI_COMM_WORLD, &arrived, &matched, &status), source);
    if (!arrived) return std::nullopt;
    int count = 0;
    Check(MPI_Get_count(&status, MPI_BYTE, &count), source);
    CIncoming first;
    first.message.resize(static_cast<std::size_t>(count));
    first.requests.emplace_back();
    Check(MPI_Imrecv(first.message.data(), count, MPI_BYTE, &matched, &first.requests.back()),
          source);
    // The receive may already be writing into the buffer, so the message is moved into the map,
    // not copied.
    incoming = m_incoming.emplace(key, std::move(first)).first;
  }
  CIncoming& in = incoming->second;
  int done = 0;
  Check(MPI_Testall(static_cast<int>(in.requests.size()), in.requests.data(), &done,
                    MPI_STATUSES_IGNORE),
        source);
  if (!done) return std::nullopt;
  in.requests.clear();
  if (!in.whole) {
    std::uint64_t total = 0;
    if (in.message.size() < sizeof total) throw CPeerError(source);
    std::memcpy(&total, in.message.data(), sizeof total);
    const std::size_t size = static_cast<std::size_t>(total) + sizeof total;
    const std::size_t first = in.message.size();
    // Refuses a length that wrapped or is shorter than the piece that came, a one-piece message
    // whose length differs from what came, and a longer one that seems complete after its first
    // piece.
    if (size < first || (Pieces(total) == 1) != (size == first)) throw CPeerError(source);
    in.whole = true;
    if (size > first) {
      // The rest was sent at once behind the first piece; it follows in order.
      in.message.resize(size);
      for (std::size_t at = first; at < size; at += kPiece) {
        in.requests.emplace_back();
        Check(MPI_Irecv(in.message.data() + at, static_cast<int>(std::min(kPiece, size - at)),
                        MPI_BYTE, source, key.second, MPI_COMM_WORLD, &in.requests.back()),
              source);
      }
      return std::nullopt;
    }
  }
  CBytes message = std::move(in.message);
  m_incoming.erase(incoming);
  message.erase(message.begin(), message.begin() + sizeof(std::uint64_t));
  return message;
}

bool CMpiChannel::TakeHeartbeats(int source) {
  // TryReceive takes the lock again on the same thread, which is why the mutex is recursive.
  const std::lock_guard<std::recursive_mutex> hold(m_lock);
  bool any = false;
  while (TryReceive(source, MpiTag::Heartbeat)) any = true;
  return any;
}

std::chrono::milliseconds PeerTimeout() {
  if (const char* text = std::getenv("QUORVANE_MPI_TIMEOUT")) {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // "2.5" gives 2500 ms; "0", "-1", "10s" and an empty text fall through to 30 seconds.
    if (end != text && *end == '\0' && seconds > 0 && seconds < 1e6)
      return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  }
  return std::chrono::seconds(30);
}

}  // namespace quorvane
